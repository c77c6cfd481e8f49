// The launch: the logo fades in and out, and 3.5 s after the logo scene started the game scene opens, with
// no arrival overlay.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "tests/game/ui/screens_world.h"

namespace ui_test {
namespace {

TEST(LogoScene, FadesTheLogoInAndOutThenOpensTheGameSceneAfterThreeAndAHalfSeconds) {
    ScreensWorld game(scenes::kLogo);
    engine::GameObject* logo = game.Find("Logo");
    ASSERT_NE(logo, nullptr);
    const auto alpha = [&] { return logo->GetComponent<engine::Image>()->color.a; };
    EXPECT_EQ(alpha(), 0);
    game.Seconds(0.5);
    EXPECT_NEAR(alpha(), 0, 0.02f);
    game.Seconds(0.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.03f);  // halfway through the linear fade-in
    game.Seconds(0.5);
    EXPECT_NEAR(alpha(), 1, 1e-4f);
    game.Seconds(1.0);
    EXPECT_NEAR(alpha(), 1, 1e-4f);     // held for a second
    game.Seconds(0.5);
    EXPECT_NEAR(alpha(), 0.5f, 0.03f);
    EXPECT_EQ(game.world->activeScene(), scenes::kLogo);

    const int more = game.StepUntil([&] { return game.world->activeScene() == scenes::kGame; });
    EXPECT_EQ(ScreensWorld::Frames(3.0) + more, 1 + ScreensWorld::Frames(3.5));  // it starts in its first frame
    game.Step(2);
    EXPECT_TRUE(game.Shown("TitleUI"));
    EXPECT_FALSE(game.Shown("FromLoad"));
}

}  // namespace
}  // namespace ui_test
