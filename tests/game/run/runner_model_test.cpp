// The bot's model of the runner moves exactly as the runner does: the same heights, states and shapes in
// every frame for the same touches, across jumps, high jumps, delayed jumps, slides and rolls.
#include <gtest/gtest.h>

#include <vector>

#include "engine/random/random.h"
#include "game/run/detect_roll.h"
#include "run_fixture.h"

namespace {

using run_test::RunWorld;

// Gives the model its view of the input: an empty touch when no finger is down, otherwise touch 0
// alone. The second field is true only while the phase is Began, so a held finger is not taken for
// a new press.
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

// Running on with no touch past a row of boxes: each box in the way is met once, in the frame the standing
// shape first reaches it, however many boxes lie behind it, however wide they are, and boxes over the head
// or already passed are never met.
TEST(RunnerModel, MeetsEachBoxInItsWayOnceInTheFrameItReachesIt) {
    using Kind = ModelHazard::Kind;
    struct Case {
        const char* what;
        std::vector<ModelHazard> boxes;  // sorted by their left edge, as the bot reads them
        int slowing;                     // slowing boxes met over the whole run
        float deadlyAt;                  // the left edge of the box that ends the run, or < 0 for none
    };
    const std::vector<Case> cases = {
        {"one slowing box", {{Kind::Slowing, {3, 0, 0.5f, 0.5f}}}, 1, -1},
        {"a box over the head", {{Kind::Slowing, {3, 1, 0.5f, 0.5f}}}, 0, -1},
        {"a long box is one contact", {{Kind::Slowing, {3, 0, 3.9f, 0.5f}}}, 1, -1},
        {"many small boxes behind a wide one",
         {{Kind::Hole, {-9, -1, 4, 1}},
          {Kind::Slowing, {-8, 0, 0.2f, 0.5f}},
          {Kind::Slowing, {-1.5f, 0, 0.2f, 0.5f}},
          {Kind::Slowing, {2, 0, 0.3f, 0.5f}},
          {Kind::Slowing, {2.1f, 0, 4, 0.5f}},
          {Kind::Slowing, {8, 0, 0.3f, 0.5f}}},
         3, -1},
        {"an obstacle after slowing boxes", {{Kind::Slowing, {2, 0, 0.3f, 0.5f}}, {Kind::Deadly, {6, 0, 0.5f, 0.9f}}}, 1, 6},
        {"a hole under a slowing box", {{Kind::Hole, {4, -1, 1, 1.06f}}, {Kind::Slowing, {4.5f, 0, 0.3f, 0.5f}}}, 0, 4},
    };
    for (const Case& c : cases) {
        RunnerModel model;
        model.SyncAtRest(RunnerState::Run, 2, 0, true, false);  // the body at x 0
        int slowing = 0;
        int deadlyFrame = -1;
        for (int frame = 0; frame < 300 && deadlyFrame < 0; ++frame) {
            const RunnerModel::Contacts met = model.Step(1.0f / 60, 5, {}, true, c.boxes);
            slowing += met.slowing;
            if (met.deadly) deadlyFrame = frame;
        }
        EXPECT_EQ(slowing, c.slowing) << c.what;
        if (c.deadlyAt < 0) {
            EXPECT_EQ(deadlyFrame, -1) << c.what;
            continue;
        }
        // The first frame whose standing shape (right edge at body x + 0.25) passes the box's left edge.
        RunnerModel probe;
        probe.SyncAtRest(RunnerState::Run, 2, 0, true, false);
        int expected = 0;
        for (;; ++expected) {
            probe.Step(1.0f / 60, 5, {}, true, {});
            if (probe.bodyX() + 0.25f > c.deadlyAt) break;
        }
        EXPECT_EQ(deadlyFrame, expected) << c.what;
    }
}

// The bot steps copies of the model with no boxes at all to find where a move ends: a copy that had read
// into a list meets nothing then, and reads nothing outside the list it is given.
TEST(RunnerModel, AModelThatReadALongListStepsOverAnEmptyOne) {
    std::vector<ModelHazard> boxes;
    for (int i = 0; i < 40; ++i) boxes.push_back({ModelHazard::Kind::Slowing, {static_cast<float>(i) * 0.5f - 30, 1, 0.2f, 0.2f}});
    RunnerModel model;
    model.SyncAtRest(RunnerState::Run, 2, 0, true, false);
    for (int frame = 0; frame < 30; ++frame) model.Step(1.0f / 60, 5, {}, true, boxes);
    for (int frame = 0; frame < 30; ++frame) {
        const RunnerModel::Contacts met = model.Step(1.0f / 60, 5, {}, true, {});
        EXPECT_FALSE(met.deadly);
        EXPECT_EQ(met.slowing, 0);
    }
    EXPECT_FALSE(model.FreeRunAhead({}, 100).deadly);
}

}  // namespace
