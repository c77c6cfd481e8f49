// The title and the result in windows of other shapes than the phone's 16:9: 4:3, 21:9 and a tall window.
// The whole layout keeps inside the window (nothing of the UI touches its edges) and the title's name is
// drawn whole, as large as the window's scale allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/screens/game_shots.h"

namespace screens {
namespace {

using engine::Color;
using engine::Rect;

struct Shape {
    int width, height;
};
const Shape kShapes[] = {{960, 720}, {1280, 720}, {1680, 720}, {480, 700}};

std::string Window(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// The UI's own colours in a band `band` pixels wide along the left, right and top edges.
int AtTheEdges(const Shot& shot, const std::vector<Color>& colours, int band) {
    const float w = static_cast<float>(shot.width()), h = static_cast<float>(shot.height()), b = static_cast<float>(band);
    const Rect edges[] = {{0, 0, b, h}, {w - b, 0, b, h}, {0, h - b, w, b}};
    int n = 0;
    for (const Rect& r : edges)
        for (const Color c : colours) n += shot.Count(r, c, 20);
    return n;
}

TEST(WindowShapes, TheTitleKeepsItsButtonsAndItsWholeNameInsideEveryWindow) {
    const Shot& reference = Take({"--window", "1280x720", "--after-frames", "300"});
    ASSERT_TRUE(reference.valid());
    const int referenceGold = reference.Count({0, 0, 1280, 720}, kGold, 40);
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(Window(shape));
        const Shot& shot = Take({"--window", Window(shape), "--after-frames", "300"});
        ASSERT_TRUE(shot.valid());
        ASSERT_EQ(shot.width(), shape.width);
        ASSERT_EQ(shot.height(), shape.height);
        EXPECT_EQ(AtTheEdges(shot, {kGold, kOrangeButton, kGreenButton}, 3), 0);
        // The layout scales by the smaller of the window's two ratios to 1280 × 720.
        const double scale = std::min(shape.width / 1280.0, shape.height / 720.0);
        const int gold = shot.Count({0, 0, static_cast<float>(shape.width), static_cast<float>(shape.height)}, kGold, 40);
        EXPECT_GT(gold, 0.75 * referenceGold * scale * scale);
        EXPECT_LT(gold, 1.35 * referenceGold * scale * scale);
    }
}

TEST(WindowShapes, TheTitlesNameLiesBelowTheRowOfRoundButtons) {
    // The round buttons of the top left reach 102 pixels down from the top at 1280 × 720 and past the
    // middle third of the width; the name's dark outline starts below them. It is looked for in a column
    // right of the middle, where no button stands in any of the shapes.
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(Window(shape));
        const Shot& shot = Take({"--window", Window(shape), "--after-frames", "300"});
        ASSERT_TRUE(shot.valid());
        const float scale = std::min(shape.width / 1280.0f, shape.height / 720.0f);
        const Rect column{shape.width / 2 + 10 * scale, 0, 140 * scale, 1};
        int top = 0;  // pixel rows from the top down to the name's first outline
        for (; top < shape.height / 2; ++top) {
            const Rect line{column.x, static_cast<float>(shape.height - 1 - top), column.width, 1};
            if (shot.Count(line, kInk, 30) > 0) break;
        }
        EXPECT_GT(top, 106 * scale);
        EXPECT_LT(top, shape.height / 2) << "the name is drawn";
    }
}

TEST(WindowShapes, TheDailyButtonStandsInTheTopRightRowBeforeTheSwitches) {
    // Round buttons of 84 units, 14 apart, 18 from the top right: sound, music, then the daily button, with
    // its label under it.
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(Window(shape));
        const Shot& shot = Take({"--window", Window(shape), "--after-frames", "300"});
        ASSERT_TRUE(shot.valid());
        const float s = std::min(shape.width / 1280.0f, shape.height / 720.0f);
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        const Rect button{w - (18 + 2 * 98 + 84) * s, h - (18 + 84) * s, 84 * s, 84 * s};
        const Rect inner{button.x + button.width * 0.15f, button.y + button.height * 0.15f, button.width * 0.7f, button.height * 0.7f};
        EXPECT_GT(shot.Share(inner, kOrangeButton, 30), 0.15);
        // The gap between it and the music switch is the sky's.
        const Rect gap{button.xMax() + 2 * s, button.y + button.height * 0.3f, 10 * s, button.height * 0.4f};
        EXPECT_EQ(shot.Count(gap, kOrangeButton, 30), 0);
        EXPECT_EQ(shot.Count(gap, kBlueButton, 30), 0);
    }
}

TEST(WindowShapes, TheResultPanelAndBoardsKeepInsideEveryWindow) {
    const std::string script = ScriptFile("nobody.txt", "# nobody touches the screen: the first obstacle ends the run\n");
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(Window(shape));
        const Shot& shot = Take({"--window", Window(shape), "--input", script, "--after-frames", "700"});
        ASSERT_TRUE(shot.valid());
        EXPECT_EQ(AtTheEdges(shot, {kPanel, kGreenButton}, 3), 0);
        // The light panels are on the screen, in the middle third.
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        EXPECT_GT(shot.Count({w / 3, 0, w / 3, h}, kPanel, 12), 1000);
    }
}

TEST(WindowShapes, TheRunsHudKeepsInsideEveryWindow) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(Window(shape));
        const Shot& shot = Take({"--window", Window(shape), "--autoplay", "--after-frames", "240"});
        ASSERT_TRUE(shot.valid());
        EXPECT_EQ(AtTheEdges(shot, {kGold}, 3), 0);  // the score's coin
        // The score's coin, the snow counter and the pause button sit in the top band, one coin each.
        const float w = static_cast<float>(shape.width), h = static_cast<float>(shape.height);
        EXPECT_GT(shot.Count({0, h * 0.8f, w, h * 0.2f}, kGold, 40), 20);
    }
}

}  // namespace
}  // namespace screens
