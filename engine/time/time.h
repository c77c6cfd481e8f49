// Game time: one logic frame is a fixed step; scaled time stops with the time scale, unscaled time does not.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    double time = 0;                  // scaled seconds since start
    double unscaledTime = 0;          // seconds since start, ignoring the time scale
    double realtimeSinceStartup = 0;  // real seconds: the logic clock, which the desktop loop keeps on the wall
    float deltaTime = 0;              // scaled length of the current frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double fixedStep = kDefaultStep;
    std::int64_t frameCount = 0;
    int targetFrameRate = 60;         // display pacing asked by the game (logic steps stay fixed)
    int renderFrameInterval = 1;      // draw every n-th displayed frame
    // What the player sees: frames shown and wall-clock seconds. Without a display each logic step counts
    // as one frame of one step; a display that paces itself sets displayDriven and keeps both up to date.
    bool displayDriven = false;
    std::int64_t displayedFrames = 0;
    double displaySeconds = 0;

    // Advances the clocks by one logic step; called by the world at the start of a frame.
    void Advance() {
        unscaledDeltaTime = static_cast<float>(fixedStep);
        deltaTime = static_cast<float>(fixedStep * timeScale);
        time += fixedStep * timeScale;
        unscaledTime += fixedStep;
        realtimeSinceStartup += fixedStep;
        ++frameCount;
        if (!displayDriven) {
            ++displayedFrames;
            displaySeconds += fixedStep;
        }
    }
};

// Wall-clock "now" for timestamps (hearts, promotions): real by default, movable in tests.
class WallClock {
public:
    // Whole seconds since 1970-01-01 UTC.
    std::int64_t Now() const;
    // Freezes the clock at a given moment (tests); Unfreeze returns to the system clock plus offset.
    void Freeze(std::int64_t seconds) { frozen_ = true, frozenAt_ = seconds; }
    void Unfreeze() { frozen_ = false; }
    void Advance(std::int64_t seconds) { frozen_ ? void(frozenAt_ += seconds) : void(offset_ += seconds); }

private:
    bool frozen_ = false;
    std::int64_t frozenAt_ = 0;
    std::int64_t offset_ = 0;
};

}  // namespace engine
