// The hero's move timings, all derived from the running speed at the moment a move starts.
#pragma once

#include <algorithm>

struct RunnerTimings {
    float speed = 5;

    float jumpTime() const { return (3.0f / speed) * 0.5f; }
    float airTime() const { return (0.25f / speed) * 0.5f * 1.25f; }
    float fallTime() const { return jumpTime() * 0.9f; }
    float highJumpTime() const { return jumpTime() * 0.8f; }
    float highTime() const { return airTime() * 1.8f; }
    float highFallTime() const { return jumpTime(); }
    float rollTime() const { return jumpTime() * 1.05f; }
    float rollAirTime() const { return airTime() * 5.8f; }
    float speedFactor() const { return speed; }
    // Seconds after the jump fall begins in which a second tap turns the jump into a high jump at once.
    float highDelayWindow() const { return 0.75f / speed; }
    // The character animator plays faster on fast levels, never slower than normal.
    float animatorSpeed() const { return std::max(1.0f, speed * 0.25f); }
};

// Heights and durations of the body's moves (local y of the runner root).
struct RunnerMoves {
    static constexpr float kJumpHeight = 1.1f;
    static constexpr float kHighJumpHeight = 2.1f;
    static constexpr float kRollHeight = 1.3f;
    static constexpr float kBodyOffsetX = -2.0f;  // the body stands two units behind the runner's origin
};
