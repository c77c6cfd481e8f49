// Fixed logic steps from displayed time: each displayed frame adds its length, and whole steps are run
// from what has gathered — at most maxSteps per displayed frame. Time beyond that is dropped, so a slow
// machine or a hitch slows the game down instead of making it spiral into ever more steps. A run is the
// same step for step at any display rate: only the number of steps per displayed frame changes.
#pragma once

namespace backends::sdl {

class FrameAccumulator {
public:
    static constexpr int kDefaultMaxSteps = 4;

    explicit FrameAccumulator(double step, int maxSteps = kDefaultMaxSteps);

    // Adds a displayed frame of the given seconds; returns the logic steps to run now.
    int Advance(double seconds);

    double step() const { return step_; }
    double lag() const { return lag_ > 0 ? lag_ : 0; }  // gathered time not yet stepped, less than one step
    double dropped() const { return dropped_; }  // seconds let go since construction
    double lastDropped() const { return lastDropped_; }  // of the last Advance

private:
    double step_;
    int maxSteps_;
    double lag_ = 0;
    double dropped_ = 0;
    double lastDropped_ = 0;
};

}  // namespace backends::sdl
