// The game's own screens drawn as the window draws them (hidden draws left out, only what changed since the
// last frame drawn again) against the same frames drawn whole (--draw-whole): not one pixel may differ.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screens/game_shots.h"

namespace screens {
namespace {

TEST(WindowDrawing, DrawingLessChangesNoPixelOfTheGamesScreens) {
    const std::string pause = ScriptFile("drawing-pause.txt", "180 0 1240 680 began\n182 0 1240 680 ended\n");
    const std::string nobody = ScriptFile("drawing-none.txt", "# the first obstacle ends the run\n");
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {"the title", {"--after-frames", "300"}},
        {"the title, later", {"--after-frames", "650"}},
        {"a bot run", {"--autoplay", "--after-frames", "900"}},
        {"a bot run at night", {"--autoplay", "--after-frames", "1800"}},
        {"the pause panel", {"--input", pause, "--after-frames", "220"}},
        {"the result of a run", {"--input", nobody, "--after-frames", "520"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> whole = c.arguments;
        whole.push_back("--draw-whole");
        const Shot& less = Take(c.arguments);
        const Shot& drawnWhole = Take(whole);
        ASSERT_TRUE(less.valid() && drawnWhole.valid()) << c.name;
        // Each launch has its own device id, printed in the bottom-left corner.
        EXPECT_EQ(less.Differing(drawnWhole, {0, 40, 1280, 680}, 0), 0) << c.name;
        EXPECT_EQ(less.Differing(drawnWhole, {440, 0, 840, 40}, 0), 0) << c.name;
    }
}

}  // namespace
}  // namespace screens
