// The ease table: exact values at the ends and in between.
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace {

using engine::Ease;
using engine::Evaluate;

TEST(TweenEase, TableOfValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out curves join two halves: InOutCubic at 0.25 is 4 × 0.25³ = 0.0625, and InOutQuad
    // at 0.75 is 1 − 2 × 0.25² = 0.875. OutBack passes 1 before it settles, so results may leave
    // 0..1 even though progress is clamped.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},       {Ease::Linear, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::OutBack, 0.5f, 1.0876975f},
        // Progress outside 0..1 is clamped.
        {Ease::OutBack, -1, 0},             {Ease::InQuad, 2, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6) << static_cast<int>(c.ease);
}

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // Walking the enum by number relies on its values running from 0 without gaps. The ends are
    // compared without tolerance because finished tweens are expected to land exactly on their
    // targets.
    for (std::size_t i = 0; i < engine::kEaseCount; ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_EQ(Evaluate(ease, 0), 0) << i;
        EXPECT_EQ(Evaluate(ease, 1), 1) << i;
    }
}

}  // namespace
