// The daily run's ghost beside a real runner: it waits for the run, stands where its track says relative to
// the run's start, poses as the track's states, hides far from the hero, fades at the track's end and
// touches nothing.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/run/ghost_runner.h"
#include "game/scenes/prefabs/ghost_prefab.h"
#include "tests/game/run/run_fixture.h"

namespace {

using run_test::RunWorld;

// A ghost that runs 0.1 units a frame, jumps between frames 20 and 40 (1 unit up at 30), slides from 60,
// and dies at frame 90.
GhostTrack Track() {
    GhostTrack track;
    for (long long f = 0; f <= 90; f += 2) {
        const float height = f >= 20 && f < 40 ? 1.0f - std::abs(static_cast<float>(f) - 30) / 10 : 0;
        const RunnerState state = f == 90 ? RunnerState::Die : f >= 60 ? RunnerState::Dash : f >= 20 && f < 40 ? RunnerState::Jump : RunnerState::Run;
        track.samples.push_back({f, 0.1f * static_cast<float>(f), height, state});
    }
    return track;
}

class GhostRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World& w = *run.world;
        engine::GameObject& cameraObject = w.CreateObject("Main Camera", &run.runner->gameObject());
        cameraObject.transform().SetLocalPosition({1.5f, 1.67f, -10});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->viewHeight = 7.5f;
        engine::GameObject& canvasObject = w.CreateObject("HUD");
        canvasObject.AddComponent<engine::Canvas>();
        hud = &w.CreateObject("MainUI", &canvasObject);
        engine::RectTransform::Of(*hud);
        ghost = GhostPrefab::Build(w, *run.runner, *run.flow, *camera, *hud, Track(), "Ann");
        ASSERT_NE(ghost, nullptr);
        run.Step();
    }

    // The run starts between frames, as the start button and a scripted start begin it (its frame 0); the
    // frame after it is the run's frame 1.
    void StartRun() {
        run.flow->StartGame();
        run.Step();
    }
    float GhostX() const { return ghost->model->transform().localPosition().x; }
    float GhostY() const { return ghost->model->transform().localPosition().y; }
    float Alpha() const { return ghost->pictures.front()->color.a; }

    RunWorld run;
    engine::Camera* camera = nullptr;
    engine::GameObject* hud = nullptr;
    GhostRunner* ghost = nullptr;
};

TEST_F(GhostRunnerTest, ItIsTranslucentNamedAndHiddenUntilTheRunStarts) {
    ASSERT_FALSE(ghost->pictures.empty());
    EXPECT_FLOAT_EQ(Alpha(), GhostRunner::kAlpha);
    EXPECT_EQ(ghost->nameLabel->text, "Ann");
    run.Step(30);
    EXPECT_FALSE(ghost->isShown());
    EXPECT_FALSE(ghost->model->activeInHierarchy());
    EXPECT_FALSE(ghost->nameTag->gameObject().activeInHierarchy());
    EXPECT_EQ(ghost->frame(), 0);
}

TEST_F(GhostRunnerTest, ItStandsWhereTheTrackSaysFromTheRunsStart) {
    run.Step(45);  // the title run has moved the hero on: the ghost counts from the run's start
    StartRun();
    const float start = run.runner->startpos;
    EXPECT_GT(start, 1.0f);
    struct Place {
        int frame;
        float distance, height;
    };
    const Place places[] = {{1, 0.1f, 0}, {10, 1.0f, 0}, {25, 2.5f, 0.5f}, {30, 3.0f, 1.0f}, {31, 3.1f, 0.9f}, {70, 7.0f, 0}};
    int at = 1;
    for (const Place& p : places) {
        run.Step(p.frame - at);
        at = p.frame;
        SCOPED_TRACE(p.frame);
        EXPECT_NEAR(ghost->frame(), p.frame, 1e-6);
        EXPECT_NEAR(GhostX(), start + p.distance + RunnerMoves::kBodyOffsetX, 1e-4);
        EXPECT_NEAR(GhostY(), p.height, 1e-4);
        EXPECT_TRUE(ghost->isShown());
        EXPECT_TRUE(ghost->nameTag->gameObject().activeInHierarchy());
    }
}

TEST_F(GhostRunnerTest, ItPosesAsTheTracksStates) {
    StartRun();
    const struct {
        int frame;
        const char* action;
        int value;
    } poses[] = {{10, "action", 0}, {25, "action", 2}, {45, "action", 0}, {65, "action", 1}};
    int at = 1;
    for (const auto& p : poses) {
        run.Step(p.frame - at);
        at = p.frame;
        EXPECT_EQ(ghost->animator->GetInteger(p.action), p.value) << p.frame;
    }
    run.Step(90 - at);
    EXPECT_EQ(ghost->animator->GetInteger("die"), 1);
}

TEST_F(GhostRunnerTest, APauseStopsItsFrames) {
    StartRun();
    run.Step(9);
    run.world->time().timeScale = 0;
    run.Step(20);
    EXPECT_NEAR(ghost->frame(), 10, 1e-6);
    run.world->time().timeScale = 1;
    run.Step(5);
    EXPECT_NEAR(ghost->frame(), 15, 1e-6);
}

TEST_F(GhostRunnerTest, ItHidesFarFromTheHeroAndShowsAgainNearHim) {
    StartRun();
    run.Step(20);
    EXPECT_TRUE(ghost->isShown());
    // The hero far ahead (a faster run): the ghost is left behind, out of view.
    run.runner->pos += GhostRunner::kFarOff + 5;
    run.Step();
    EXPECT_FALSE(ghost->isShown());
    EXPECT_FALSE(ghost->model->activeInHierarchy());
    EXPECT_FALSE(ghost->nameTag->gameObject().activeInHierarchy());
    run.runner->pos -= GhostRunner::kFarOff + 5;
    run.Step();
    EXPECT_TRUE(ghost->isShown());
}

TEST_F(GhostRunnerTest, ItFadesAwayAtTheTracksEnd) {
    StartRun();
    run.Step(88);
    EXPECT_FALSE(ghost->isEnded());
    run.Step();  // frame 90, the track's last
    EXPECT_TRUE(ghost->isEnded());
    run.Step(3);
    EXPECT_TRUE(ghost->isShown());
    EXPECT_LT(Alpha(), GhostRunner::kAlpha);
    EXPECT_FALSE(ghost->nameTag->gameObject().activeInHierarchy());
    run.Step(static_cast<int>(GhostRunner::kFadeTime * 60) + 2);
    EXPECT_FALSE(ghost->isShown());
    EXPECT_FALSE(ghost->model->activeInHierarchy());
    run.Step(60);
    EXPECT_FALSE(ghost->model->activeInHierarchy());
}

TEST_F(GhostRunnerTest, ItTouchesNothing) {
    StartRun();
    run.Step(20);
    EXPECT_TRUE(ghost->gameObject().GetComponentsInChildren<engine::Collider>(true).empty());
    // The hero's pickups and hazards see only the hero: the ghost's object carries no body either.
    EXPECT_EQ(ghost->gameObject().GetComponentInParent<engine::Rigidbody>(), nullptr);
}

}  // namespace
