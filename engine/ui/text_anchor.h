// Where content sits in a box: text alignment and a layout group's child alignment.
#pragma once

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// 0 left, 0.5 centre, 1 right.
constexpr float HorizontalAlignment(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
// 0 top, 0.5 middle, 1 bottom (measured downwards, as a column is filled).
constexpr float VerticalAlignmentFromTop(TextAnchor a) { return static_cast<int>(a) / 3 * 0.5f; }

}  // namespace engine
