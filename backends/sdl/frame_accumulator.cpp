#include "backends/sdl/frame_accumulator.h"

#include <algorithm>
#include <cmath>

namespace backends::sdl {
namespace {

// Display rates that divide the step evenly (30, 60, 120 Hz) add up to whole steps only up to rounding:
// a nanosecond of slack keeps them from falling a step short.
constexpr double kSlack = 1e-9;

}  // namespace

FrameAccumulator::FrameAccumulator(double step, int maxSteps) : step_(step > 0 ? step : 1.0 / 60.0), maxSteps_(std::max(1, maxSteps)) {}

int FrameAccumulator::Advance(double seconds) {
    lastDropped_ = 0;
    if (seconds > 0 && std::isfinite(seconds)) lag_ += seconds;
    int steps = static_cast<int>(std::floor((lag_ + kSlack) / step_));
    lag_ -= steps * step_;  // may end a hair below zero, within the slack
    if (steps > maxSteps_) {
        lastDropped_ = (steps - maxSteps_) * step_;
        dropped_ += lastDropped_;
        steps = maxSteps_;
    }
    return steps;
}

}  // namespace backends::sdl
