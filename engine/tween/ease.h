// Easing curves for tweens: pure functions from linear progress (0..1) to eased progress, chosen by name.
#pragma once

#include <cstddef>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default of every tween
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,  // overshoots the end a little and settles back
};

inline constexpr std::size_t kEaseCount = static_cast<std::size_t>(Ease::OutBack) + 1;

// Every curve maps 0 to 0 and 1 to 1; progress outside 0..1 is clamped first.
float Evaluate(Ease ease, float progress);

}  // namespace engine
