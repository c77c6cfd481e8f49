// The title's news ticker and the hidden developer panel as a player sees them: the built-in message scrolls
// through the strip under the game's name in the player's language, and five taps on the version label
// open the developer panel.
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/game_shots.h"

namespace screens {
namespace {

using engine::Color;

constexpr engine::Rect kStrip{290, 397, 700, 38};
constexpr engine::Rect kPanel{420, 200, 440, 300};
constexpr Color kTextWhite = Color::Hex(0xffffff);
constexpr Color kPanelLight = Color::Hex(0xeaf4fc);

TEST(TitleTicker, TheMessageScrollsThroughTheStripInThePlayersLanguage) {
    const Shot& english = Take({"--after-frames", "600"});
    const Shot& later = Take({"--after-frames", "660"});
    const Shot& chinese = Take({"--locale", "zh-Hans", "--after-frames", "600"});
    ASSERT_TRUE(english.valid() && later.valid() && chinese.valid());
    EXPECT_GT(english.Count(kStrip, kTextWhite, 40), 150);  // the text is there
    EXPECT_GT(later.Differing(english, kStrip, 60), 300);   // and moving
    EXPECT_GT(chinese.Differing(english, kStrip, 60), 300);  // another text
}

TEST(DeveloperPanel, FiveTapsOnTheVersionLabelOpenIt) {
    // Taps on the title, before the scripted run starts one second in.
    const auto taps = [](int count) {
        std::string script = "# taps on the version label in the bottom-right corner\n";
        for (int tap = 0; tap < count; ++tap) {
            const int frame = 4 + tap * 8;
            script += std::to_string(frame) + " 0 1200 16 began\n" + std::to_string(frame + 2) + " 0 1200 16 ended\n";
        }
        return script;
    };
    const Shot& open = Take({"--input", ScriptFile("dev-five.txt", taps(5)), "--after-frames", "56"});
    const Shot& closed = Take({"--input", ScriptFile("dev-four.txt", taps(4)), "--after-frames", "56"});
    ASSERT_TRUE(open.valid() && closed.valid());
    EXPECT_GT(open.Count(kPanel, kPanelLight, 20), 20000);
    EXPECT_GT(open.Differing(closed, kPanel, 60), 40000);
}

}  // namespace
}  // namespace screens
