// Scene 0's component: starts the version check of the remote tables, fades the maker's logo in and out and
// opens the game scene, 3.5 s after it started.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Image;
}

class LogoScene : public engine::Component {
public:
    static constexpr float kFirstWait = 0.5f;
    static constexpr float kFade = 1;
    static constexpr float kHold = 1;

    engine::Image* logo = nullptr;  // transparent at first

protected:
    void Start() override;

private:
    engine::Routine Show();
    void Fade(float to);
};
