/*
 * Turns linear progress into eased progress through a table of small stateless curves. Evaluate
 * checks the enum value, clamps the progress, answers both ends itself and otherwise calls the
 * table entry whose index is the Ease value.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/math.h"

namespace engine {
namespace {

using EaseFunction = float (*)(float);

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
constexpr float kBackOvershoot = 1.70158f;

float Linear(float t) { return t; }
float InSine(float t) { return 1 - std::cos(t * kHalfPi); }
float OutSine(float t) { return std::sin(t * kHalfPi); }
float InOutSine(float t) { return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1); }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2 - t); }
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
    const float u = 1 - t;
    return 1 - u * u * u;
}
float InOutCubic(float t) {
    if (t < 0.5f) return 4 * t * t * t;
    const float u = 1 - t;
    return 1 - 4 * u * u * u;
}
// Ends at 1 after passing it: the peak is about 1.10 near t = 0.58, so a move from 0 to 100
// reaches about 110 before settling back.
float OutBack(float t) {
    const float u = t - 1;
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

// Indexed by Ease; the order must follow the enumeration.
constexpr std::array<EaseFunction, kEaseCount> kTable = {
    Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack,
};

}  // namespace

float Evaluate(Ease ease, float progress) {
    const auto index = static_cast<std::size_t>(ease);
    // A value outside the enumeration, such as one cast from an integer, falls back to clamped
    // linear progress instead of reading past the table.
    if (index >= kTable.size()) return Clamp01(progress);
    const float t = Clamp01(progress);
    // The ends are exact whatever the curve's rounding, so a finished tween lands on its target.
    if (t == 0) return 0;
    if (t == 1) return 1;
    return kTable[index](t);
}

}  // namespace engine
