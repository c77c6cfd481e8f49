// The game scene as built: the flow manager with the stage beneath it, the runner with its character, and
// the pickup effect ring of 40 parked effects that comes round in turn.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/floebolt/headless_game.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "game/run/eaten_effect.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_block.h"
#include "game/stage/stage_manager.h"

namespace {

// The returned game is built directly in the caller's variable, so it is neither copied nor moved.
// The tests of this file all use the same data folder.
HeadlessGame Open() {
    HeadlessOptions o;
    o.contentFolder = FLOEBOLT_CONTENT_DIR;
    o.dataFolder = (std::filesystem::temp_directory_path() / "floebolt-game-scene-test").string();
    return HeadlessGame(o);
}

TEST(GameScene, PutsTheStageBeneathTheFlowManagerAndTheCharacterUnderTheBody) {
    HeadlessGame game = Open();
    game.Open();
    game.Step();
    GameFlowManager& flow = GameFlowManager::Instance();
    // Asserted before the instance is used below, so a missing stage ends the test here.
    ASSERT_TRUE(StageManager::Peek());
    EXPECT_EQ(StageManager::Instance().gameObject().parent(), &flow.gameObject());
    EXPECT_EQ(StageManager::Instance().blocks.size(), 24u);
    EXPECT_GE(flow.levels.size(), 9u);
    const RunnerManager& runner = RunnerManager::Instance();
    ASSERT_NE(runner.runnerAnime, nullptr) << "Character/1000/Character was built";
    EXPECT_TRUE(runner.runnerAnime->HasParameter("action"));
    EXPECT_TRUE(runner.runnerAnime->HasParameter("die"));
    EXPECT_EQ(GameFlowManager::speed, flow.startSpeed);
    EXPECT_FALSE(flow.isPlaying) << "the title run";
}

TEST(GameScene, BlocksAreBuiltBeforeTheyComeIntoViewAndKeptUntilTheyLeaveItOnAWideScreen) {
    HeadlessGame game = Open();
    game.Open();
    GameFlowManager::speed = 12;  // faster than any level: several blocks a second
    for (int frame = 0; frame < 600; ++frame) {
        game.Step();
        const engine::Camera* camera = engine::Camera::main(game.world());
        ASSERT_NE(camera, nullptr);
        const StageManager& stage = StageManager::Instance();
        // The aspect ratios are about 2.33, 1.78 and 0.69. The screen size is only an argument to
        // ViewRect, so one frame of one game is checked against all three.
        for (const engine::Vector2 screen : {engine::Vector2{2100, 900}, engine::Vector2{1600, 900}, engine::Vector2{480, 700}}) {
            // With the newest block at x = 10, the next would stand at 11 and its left edge would
            // be at 10.5.
            const engine::Rect view = camera->ViewRect(screen);
            // The block that comes next would stand one unit past the newest, its left edge half a unit before.
            const float nextLeft = stage.blocks.back()->transform().position().x + 0.5f;
            const float oldestRight = stage.blocks.front()->transform().position().x + 0.5f;
            // One unit is kept in hand: for a view ending at 10 the newest block must stand at
            // 10.5 or further. On the other side the oldest block must already have left the view
            // whole, so removing it cannot be seen.
            ASSERT_GE(nextLeft, view.xMax() + 1) << "frame " << frame << ", a screen of " << screen.x << " x " << screen.y;
            ASSERT_LE(oldestRight, view.x) << "frame " << frame << ", a screen of " << screen.x << " x " << screen.y;
        }
    }
}

TEST(GameScene, TheEffectRingHoldsFortyParkedEffectsAndComesRoundInTurn) {
    HeadlessGame game = Open();
    game.Open();
    game.Step();
    GameFlowManager& flow = GameFlowManager::Instance();
    ASSERT_EQ(flow.effectPool.size(), 40u);
    // The cursor is the slot handed out last, so the next request takes the slot after it. That
    // index is not wrapped round here, so the first frames must have used the cursor only up to
    // 38.
    const int used = flow.effectPool.cursor();  // pickups eaten in the first frame already took effects
    EXPECT_EQ(flow.effectPool.back()->transform().position().x, -1000) << "parked off the stage";
    EatenEffect* first = flow.GetEffectFromPool(EatenEffect::kSnow);
    EXPECT_EQ(first, flow.effectPool[static_cast<std::size_t>(used + 1)]);
    // Exactly one of the effect's children is active, the one whose index is the kind asked for.
    for (std::size_t i = 0; i < first->effects.size(); ++i)
        EXPECT_EQ(first->effects[i]->activeSelf(), static_cast<int>(i) == EatenEffect::kSnow) << i;
    // One request above and 39 here take all 40 slots, so the next one gets the first effect
    // again, now showing the new kind. The size is checked last to show that the ring reused its
    // effects and did not grow.
    for (int i = 0; i < 39; ++i) flow.GetEffectFromPool(EatenEffect::kBonus);
    EXPECT_EQ(flow.GetEffectFromPool(EatenEffect::kBigFish), first) << "the ring comes round after 40";
    EXPECT_TRUE(first->effects[EatenEffect::kBigFish]->activeSelf());
    EXPECT_EQ(flow.effectPool.size(), 40u);
}

}  // namespace
