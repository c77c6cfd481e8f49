// The bot's model of the runner moves exactly as the runner does: the same heights, states and shapes in
// every frame for the same touches, across jumps, high jumps, delayed jumps, slides and rolls.
#include <gtest/gtest.h>

#include <vector>

#include "engine/random/random.h"
#include "game/run/detect_roll.h"
#include "run_fixture.h"

namespace {

using run_test::RunWorld;

ModelTouch Seen(engine::Input& input) {
    if (input.touchCount() == 0) return {};
    const engine::Touch& t = input.GetTouch(0);
    return {true, t.phase == engine::TouchPhase::Began, t.position};
}

TEST(RunnerModel, FollowsTheRunnerFrameForFrameUnderRandomTouches) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        RunWorld w;
        w.StartRun();
        GameFlowManager::speed = 5.0f + static_cast<float>(seed);
        engine::Random random(seed);

        // Roll zones along the way, the same boxes for the runner (as detectors) and for the model.
        std::vector<ModelHazard> zones;
        for (float x = w.runner->pos + 3; x < w.runner->pos + 200; x += 3.0f + static_cast<float>(random.Range(0, 5))) {
            engine::GameObject& zone = w.world->CreateObject("RollZone");
            zone.transform().SetLocalPosition({x, 0.15f, 0});
            zone.AddComponent<Detect_Roll>();
            w.flow->AttachPiece(zone);
            auto& box = zone.AddComponent<engine::BoxCollider>(engine::Vector2{0.8f, 0.3f});
            zones.push_back({ModelHazard::Kind::Roll, box.worldBounds()});
        }
        w.Step();

        RunnerModel model;
        model.screen = {static_cast<float>(w.screen().width), static_cast<float>(w.screen().height)};
        model.SyncAtRest(w.runner->runState, w.runner->pos, w.height(), true, false);
        bool down = false;
        bool left = true;
        int rolls = 0, highJumps = 0;
        for (int frame = 0; frame < 1500; ++frame) {
            if (random.Range(0, 9) == 0) {
                if (down) {
                    w.input().EndTouch(0, left ? w.Left() : w.Right());
                } else {
                    left = random.Range(0, 3) != 0;
                    w.input().BeginTouch(0, left ? w.Left() : w.Right());
                }
                down = !down;
            }
            const auto dt = static_cast<float>(w.world->time().fixedStep);
            w.Step();
            model.Step(dt, GameFlowManager::speed, Seen(w.input()), true, zones);
            rolls += w.runner->runState == RunnerState::Roll;
            highJumps += w.height() > 1.2f && w.runner->runState == RunnerState::HighJump;
            ASSERT_EQ(model.state, w.runner->runState) << "seed " << seed << " frame " << frame;
            ASSERT_FLOAT_EQ(model.height, w.height()) << "seed " << seed << " frame " << frame;
            ASSERT_EQ(model.dashShape, w.runner->dashCollider->activeSelf()) << "seed " << seed << " frame " << frame;
            ASSERT_EQ(model.runShape, w.runner->runCollider->activeSelf()) << "seed " << seed << " frame " << frame;
            ASSERT_FLOAT_EQ(model.pos, w.runner->pos);
        }
        EXPECT_GT(rolls, 0) << "the touches met roll zones while sliding";
        EXPECT_GT(highJumps, 0);
    }
}

}  // namespace
