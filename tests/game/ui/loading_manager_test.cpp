// Reloads through the loading scene in the real game: the leaving overlay for 1.5 s, the loading scene for
// 0.125 s, the arrival overlay in the reloaded game scene; no overlay on the first opening or on a direct
// reload.
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "tests/game/ui/screens_world.h"

namespace ui_test {
namespace {

TEST(LoadingManager, TheFirstOpeningOfTheGameScenePlaysNoArrivalOverlay) {
    ScreensWorld game;
    game.Step(60);
    EXPECT_FALSE(game.Shown("FromLoad"));
    EXPECT_FALSE(game.Shown("ToLoad"));
    EXPECT_FALSE(game.Shown("Blocker"));
    EXPECT_FALSE(game.Shown("Runner"));
    EXPECT_EQ(LoadingManager::loadingState, 0);
}

TEST(LoadingManager, GoLeavesThroughTheLoadingSceneAndTheReloadedSceneArrivesWithItsOverlay) {
    ScreensWorld game;
    game.Step(10);
    LoadingManager::Instance().Go();
    EXPECT_TRUE(game.Shown("Blocker"));
    EXPECT_EQ(LoadingManager::loadingState, 1);
    game.Step();
    EXPECT_TRUE(game.Shown("Runner"));  // the figure dashes across while the overlay comes
    EXPECT_FALSE(game.Shown("ToLoad"));

    const int covered = game.StepUntil([&] { return game.Shown("ToLoad"); });
    EXPECT_EQ(covered + 1, ScreensWorld::Frames(0.5));
    const int left = game.StepUntil([&] { return game.world->activeScene() == scenes::kLoading; });
    EXPECT_EQ(covered + 1 + left, ScreensWorld::Frames(1.5));  // loaded at the end of the frame 1.5 s in

    const int stay = game.StepUntil([&] { return game.world->activeScene() == scenes::kGame; });
    EXPECT_EQ(stay, 1 + ScreensWorld::Frames(0.125));  // its first frame starts the 0.125 s wait

    // Arrived: the overlay covers the new scene and the figure runs back in from 3 units behind.
    EXPECT_EQ(LoadingManager::loadingState, 0);
    EXPECT_TRUE(game.Shown("FromLoad"));
    EXPECT_FALSE(game.Shown("Blocker"));
    engine::GameObject* runner = game.Find("Runner");
    ASSERT_NE(runner, nullptr);
    const float start = runner->transform().localPosition().x;
    game.Seconds(0.5);
    EXPECT_FLOAT_EQ(runner->transform().localPosition().x, start);  // waits half a second
    game.Seconds(0.5);
    EXPECT_NEAR(runner->transform().localPosition().x, start + LoadingManager::kArrivalBack, 1e-4);
    // Then the overlay goes and the title is free.
    game.Seconds(0.5);
    EXPECT_FALSE(game.Shown("FromLoad"));
    EXPECT_FALSE(game.Shown("Runner"));
    EXPECT_TRUE(game.Shown("TitleUI"));
}

TEST(LoadingManager, ADirectReloadAfterAnArrivalPlaysNoOverlay) {
    ScreensWorld game;
    LoadingManager::Instance().Go();
    ASSERT_GT(game.StepUntil([&] { return game.world->activeScene() == scenes::kLoading; }), 0);
    ASSERT_GT(game.StepUntil([&] { return game.world->activeScene() == scenes::kGame; }), 0);
    game.world->LoadScene(scenes::kGame);  // as the result screen reloads it
    game.Step(2);
    EXPECT_FALSE(game.Shown("FromLoad"));
    EXPECT_FALSE(game.Shown("ToLoad"));
}

}  // namespace
}  // namespace ui_test
