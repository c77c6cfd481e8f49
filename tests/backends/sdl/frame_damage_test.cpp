// Matching a frame's draws with the last frame's, and the damage that follows: draws in one frame only
// damage their pixels; equal draws in the same order do not, wherever they stand in the list; overlapping
// damage is joined; large or scattered damage becomes the whole output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/frame_damage.h"

namespace sdltest {
namespace {

using backends::sdl::FrameDamage;
using backends::sdl::PixelRect;

TEST(FrameDamageTest, DrawsPairUpInOrderAndOnlyTheUnpairedAreLeft) {
    struct Case {
        const char* name;
        std::string last, now;  // one letter a draw; the same letter, the same draw
        std::string lastLeft, nowLeft;  // the draws left without a partner
    };
    const std::vector<Case> cases = {
        {"the same frame", "abcdef", "abcdef", "", ""},
        {"one draw changed", "abcdef", "abXdef", "c", "X"},
        {"one draw more", "abcdef", "abcXdef", "", "X"},
        {"one draw fewer", "abcdef", "abdef", "c", ""},
        {"two draws swapped", "abcdef", "abdcef", "c", "c"},
        {"the first and last changed", "abcdef", "XbcdeY", "af", "XY"},
        {"everything new", "abc", "XYZ", "abc", "XYZ"},
        {"from nothing", "", "abc", "", "abc"},
        {"to nothing", "abc", "", "abc", ""},
        {"a repeated draw moved", "aabba", "abbaa", "a", "a"},
    };
    FrameDamage damage;
    for (const Case& c : cases) {
        ASSERT_TRUE(damage.Match(c.last.size(), c.now.size(), [&](std::size_t i, std::size_t j) { return c.last[i] == c.now[j]; }))
            << c.name;
        std::string lastLeft, nowLeft;
        for (std::size_t i = 0; i < c.last.size(); ++i)
            if (!damage.matchedLast(i)) lastLeft += c.last[i];
        for (std::size_t i = 0; i < c.now.size(); ++i)
            if (!damage.matched(i)) nowLeft += c.now[i];
        EXPECT_EQ(lastLeft.size(), c.lastLeft.size()) << c.name << ": " << lastLeft;
        EXPECT_EQ(nowLeft, c.nowLeft) << c.name;
    }
}

TEST(FrameDamageTest, FramesThatDifferInTooManyDrawsAreNotMatched) {
    FrameDamage damage;
    const std::size_t many = FrameDamage::kMaxMatched + 2;  // past the limit once the same first draw is set aside
    EXPECT_FALSE(damage.Match(many, many, [](std::size_t i, std::size_t j) { return i == 0 && j == 0; }));
    EXPECT_TRUE(damage.Match(many, many, [](std::size_t i, std::size_t j) { return i == j; })) << "the same long frame";
}

TEST(FrameDamageTest, DamageIsJoinedWhereItOverlapsAndIsWholeWhenLarge) {
    const PixelRect whole{0, 0, 1280, 720};
    struct Case {
        const char* name;
        std::vector<PixelRect> added;
        std::vector<PixelRect> settled;
    };
    const std::vector<Case> cases = {
        {"apart", {{0, 0, 10, 10}, {100, 0, 10, 10}}, {{0, 0, 10, 10}, {100, 0, 10, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {"joined, then meeting a third", {{0, 0, 10, 10}, {50, 0, 10, 10}, {5, 5, 50, 2}}, {{0, 0, 60, 10}}},
        {"inside another", {{0, 0, 100, 100}, {10, 10, 5, 5}}, {{0, 0, 100, 100}}},
        {"cut to the output", {{-10, -10, 20, 20}}, {{0, 0, 10, 10}}},
        {"off the output", {{2000, 0, 10, 10}}, {}},
        {"over half of the output", {{0, 0, 1280, 400}}, {whole}},
    };
    FrameDamage damage;
    for (const Case& c : cases) {
        damage.Clear();
        for (const PixelRect& r : c.added) damage.Add(r);
        damage.Settle(whole);
        ASSERT_EQ(damage.rects().size(), c.settled.size()) << c.name;
        for (std::size_t i = 0; i < c.settled.size(); ++i) EXPECT_EQ(damage.rects()[i], c.settled[i]) << c.name;
    }
    damage.Clear();
    for (int i = 0; i <= static_cast<int>(FrameDamage::kMaxRects); ++i) damage.Add({i * 20, 0, 10, 10});
    damage.Settle(whole);
    ASSERT_EQ(damage.rects().size(), 1u) << "scattered damage";
    EXPECT_EQ(damage.rects()[0], whole);
}

TEST(FrameDamageTest, DamageGrowsToHoldADrawItMeets) {
    FrameDamage damage;
    damage.Add({100, 100, 10, 10});
    EXPECT_FALSE(damage.Take({300, 300, 50, 50})) << "a draw elsewhere";
    EXPECT_FALSE(damage.Take({102, 102, 5, 5})) << "a draw inside";
    EXPECT_TRUE(damage.Take({105, 50, 100, 55}));
    EXPECT_EQ(damage.rects()[0], (PixelRect{100, 50, 105, 60}));
}

}  // namespace
}  // namespace sdltest
