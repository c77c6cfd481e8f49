// Small components used while building the game, kept for the developer panel's scene.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Text;
}

// Shows the banner at the bottom once the ad network has started, then switches itself off.
class TestForAdvertisement : public engine::Component {
protected:
    void Update() override;
};

// Shows the hearts; with none, preloads every ad kind.
class TestForLifeConsume : public engine::Component {
public:
    engine::Text* lifeCountLabel = nullptr;

    void UpdateLifeDisplay();
    void Play() {}

protected:
    void Start() override;
};

// A placeholder the scene still carries; it does nothing.
class TestCompression : public engine::Component {};
