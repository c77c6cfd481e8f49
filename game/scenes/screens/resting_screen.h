// Slower drawing for a screen left alone. A screen whose only motion is its background and its own loops
// (the title) carries a RestingScreen: after restAfterSeconds with no touch, key or popup while it is shown,
// the renderer draws every other frame, and after deepRestAfterSeconds every third (nobody is at the
// screen); any of them, or the screen going, brings full rate back at once.
// Popups carry a RestlessPopup, which keeps every screen awake while it is shown.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/world.h"

class RestingScreen : public engine::Component {
public:
    float restAfterSeconds = 5;
    float deepRestAfterSeconds = 30;
    // True while the screen itself is on the move (a start sequence leading away from it): awake.
    std::function<bool()> busy;

    void Update() override;
    void OnDisable() override;
    float quietSeconds() const { return quiet_; }

private:
    void Rest(int slowdown);

    float quiet_ = 0;
};

class RestlessPopup : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Popups shown in the world now.
    static int Shown(const engine::World& world);

private:
    bool counted_ = false;
};
