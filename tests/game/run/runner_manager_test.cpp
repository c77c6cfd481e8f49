// The runner: jump and high-jump timing windows, the delayed jump at landing, slide and roll transitions,
// which touches count, the pause corner, and how the run ends.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "game/run/detect_die.h"
#include "game/run/detect_fish.h"
#include "game/run/detect_hole.h"
#include "game/run/detect_roll.h"
#include "run_fixture.h"

namespace {

using run_test::RunWorld;

constexpr float kFrame = 1.0f / 60;

// Rounds a time up to whole frames: 0.27 s is 16.2 frames and gives 17. The small subtraction
// stops float rounding from adding a frame, so a quotient a hair above 150 stays 150.
int Frames(float seconds) { return static_cast<int>(std::ceil(seconds / kFrame - 1e-4)); }

TEST(RunnerTimings, FollowTheSpeedAtWhichTheyAreRead) {
    struct Case {
        float speed, jump, air, fall, highJump, high, highFall, roll, rollAir;
    };
    // Each time is a constant divided by the speed, so the second row is half the first: the jump
    // is 1.5 / 5 = 0.3 and 1.5 / 10 = 0.15. The animator goes the other way, with 1.25 at speed 5
    // and 2.5 at speed 10.
    const Case cases[] = {
        {5, 0.3f, 0.03125f, 0.27f, 0.24f, 0.05625f, 0.3f, 0.315f, 0.18125f},
        {10, 0.15f, 0.015625f, 0.135f, 0.12f, 0.028125f, 0.15f, 0.1575f, 0.090625f},
    };
    for (const Case& c : cases) {
        const RunnerTimings t{c.speed};
        EXPECT_FLOAT_EQ(t.jumpTime(), c.jump);
        EXPECT_FLOAT_EQ(t.airTime(), c.air);
        EXPECT_FLOAT_EQ(t.fallTime(), c.fall);
        EXPECT_FLOAT_EQ(t.highJumpTime(), c.highJump);
        EXPECT_FLOAT_EQ(t.highTime(), c.high);
        EXPECT_FLOAT_EQ(t.highFallTime(), c.highFall);
        EXPECT_FLOAT_EQ(t.rollTime(), c.roll);
        EXPECT_FLOAT_EQ(t.rollAirTime(), c.rollAir);
        EXPECT_FLOAT_EQ(t.animatorSpeed(), std::max(1.0f, c.speed * 0.25f));
    }
}

TEST(RunnerManager, MovesByTheSharedSpeedAndCountsDistanceFromStart) {
    RunWorld w;
    // One frame at speed 5 covers about 0.083, far more than the tolerance, so a single frame too
    // many or too few fails the test.
    w.Step(59);
    EXPECT_NEAR(w.runner->pos, 5.0f, 1e-3) << "one second of title run at the start speed";
    w.flow->StartGame();
    w.Step(60);
    // The distance for the statistics leaves out the stretch already run on the title: it is 5
    // after 60 frames of play.
    EXPECT_NEAR(w.runner->GetPosForStat(), 5.0f, 1e-3);
    EXPECT_EQ(w.runner->transform().localPosition().x, w.runner->pos);
}

TEST(RunnerManager, ATapJumpsToTheTopAndLandsAfterRiseAirAndFall) {
    RunWorld w;
    w.StartRun();
    w.input().BeginTouch(0, w.Left());
    w.Step();
    EXPECT_EQ(w.runner->runState, RunnerState::Jump);
    EXPECT_EQ(w.runner->runnerAnime->GetInteger("action"), 2);
    float top = 0;
    // The height is noted before the state is tested, so the frame of landing is included as well.
    const int landed = w.StepUntil([&] {
        top = std::max(top, w.height());
        return w.runner->runState == RunnerState::Run;
    });
    EXPECT_FLOAT_EQ(top, 1.1f);
    // 0.27 s rounds up to 17 frames and 0.30125 s, which is 18.075 frames, to 19. The step that
    // took in the tap is already spent, so 17 + 19 - 1 = 35 are left, give or take 2.
    const int expected = Frames(0.27f) + Frames(0.03125f + 0.27f) - 1;
    EXPECT_NEAR(landed, expected, 2);
    EXPECT_EQ(w.height(), 0);
    EXPECT_EQ(w.runner->runnerAnime->GetInteger("action"), 0);
}

TEST(RunnerManager, SecondTapDuringRiseGivesHighJumpAtTop) {
    RunWorld w;
    w.StartRun();
    w.Tap(w.Left());
    w.Tap(w.Left());
    // The state changes with the second tap, but the height does not leap: the body first finishes
    // its rise to 1.1 and goes on to 2.1 from there.
    EXPECT_EQ(w.runner->runState, RunnerState::HighJump);
    EXPECT_LT(w.height(), 1.1f) << "the rise of the first jump goes on";
    float top = 0;
    w.StepUntil([&] {
        top = std::max(top, w.height());
        return w.runner->runState == RunnerState::Run;
    });
    EXPECT_FLOAT_EQ(top, 2.1f);
}

TEST(RunnerManager, SecondTapInTheFallWindowGivesHighJumpAtOnceAndLaterNone) {
    struct Case {
        float afterFallStarts;  // seconds
        bool highJump;
    };
    // The window is 0.75 / s = 0.15 s at s = 5.
    for (const Case c : {Case{0.05f, true}, Case{0.12f, true}, Case{0.2f, false}}) {
        RunWorld w;
        w.StartRun();
        w.Tap(w.Left());
        w.StepUntil([&] { return w.height() == 1.1f; });
        // The steps are counted from the first frame at the top. 0.05 s gives 3 frames and 0.12 s
        // gives 8, or 0.133 s, both inside the window of 0.15 s. 0.2 s gives 12 frames and falls
        // outside it.
        w.Step(Frames(c.afterFallStarts));
        const float before = w.height();
        w.input().BeginTouch(0, w.Left());
        w.Step();
        w.input().EndTouch(0, w.Left());
        // The state reads HighJump even for the late tap, so it cannot tell the cases apart. Only
        // the height reached does.
        EXPECT_EQ(w.runner->runState, RunnerState::HighJump) << c.afterFallStarts;
        float top = before;
        w.StepUntil([&] {
            top = std::max(top, w.height());
            return w.runner->runState == RunnerState::Run;
        });
        EXPECT_EQ(top == 2.1f, c.highJump) << c.afterFallStarts;
    }
}

TEST(RunnerManager, ALeftTapDuringAHighJumpJumpsAgainAtLandingOnlyWhileTheFingerStaysLeft) {
    for (const bool keepFinger : {true, false}) {
        RunWorld w;
        w.StartRun();
        w.Tap(w.Left());
        w.Tap(w.Left());
        // A height of 1.5 is above the 1.1 a plain jump reaches, so the next touch surely falls in
        // the high part of the high jump.
        w.StepUntil([&] { return w.height() > 1.5f; });
        w.input().BeginTouch(0, w.Left());
        w.Step();
        EXPECT_EQ(w.runner->runState, RunnerState::HighJump) << "nothing happens at once";
        // The finger goes up while the body is still in the air, so the remembered tap has to be
        // dropped before landing.
        if (!keepFinger) w.input().EndTouch(0, w.Left());
        int landingFrames = 0;
        w.StepUntil([&] {
            ++landingFrames;
            return w.height() == 0;
        });
        // The delayed jump is looked for one step after the height is back to 0, not in the
        // landing frame itself.
        w.Step();
        EXPECT_EQ(w.runner->runState == RunnerState::Jump, keepFinger) << keepFinger;
    }
}

TEST(RunnerManager, SlideWhileHeldResumesAfterLandingAndEndsWhenLifted) {
    RunWorld w;
    w.StartRun();
    w.input().BeginTouch(0, w.Right());
    w.Step();
    EXPECT_EQ(w.runner->runState, RunnerState::Dash);
    EXPECT_FALSE(w.runner->runCollider->activeSelf());
    EXPECT_TRUE(w.runner->dashCollider->activeSelf());
    EXPECT_EQ(w.runner->runnerAnime->GetInteger("action"), 1);
    w.input().EndTouch(0, w.Right());
    // The slide lasts as long as the touch. Two steps are allowed for the lift to be seen and the
    // standing shape to come back.
    w.Step(2);
    EXPECT_EQ(w.runner->runState, RunnerState::Run);
    EXPECT_TRUE(w.runner->runCollider->activeSelf());
    EXPECT_FALSE(w.runner->dashCollider->activeSelf());

    // A jump, with the right half held from mid-air: the slide starts on landing without a new tap.
    w.Tap(w.Left());
    w.input().BeginTouch(0, w.Right());
    w.Step();
    EXPECT_EQ(w.runner->runState, RunnerState::Jump);
    // The wait ends as soon as the jump state is left, and the slide is checked one step later, so
    // a frame of another state may lie between them.
    w.StepUntil([&] { return w.runner->runState != RunnerState::Jump; });
    w.Step();
    EXPECT_EQ(w.runner->runState, RunnerState::Dash);
}

TEST(RunnerManager, RollsOnlyFromDashAndLandsStanding) {
    RunWorld w;
    w.StartRun();
    // Roll is called directly here, without a roll zone, to test the runner's own condition: from
    // Run it changes nothing.
    w.runner->Roll();
    EXPECT_EQ(w.runner->runState, RunnerState::Run) << "no roll while running";
    w.input().BeginTouch(0, w.Right());
    w.Step();
    w.runner->Roll();
    EXPECT_EQ(w.runner->runState, RunnerState::Roll);
    // The finger is lifted during the roll, so landing leads to Run. A finger still held on the
    // right half would ask for a slide again.
    w.input().EndTouch(0, w.Right());
    float top = 0;
    w.StepUntil([&] {
        top = std::max(top, w.height());
        EXPECT_TRUE(w.runner->runState == RunnerState::Roll || w.runner->runState == RunnerState::Run);
        // The low shape must stay on for the whole roll, even at the top of its arc.
        if (w.runner->runState == RunnerState::Roll) {
            EXPECT_TRUE(w.runner->dashCollider->activeSelf());
        }
        return w.runner->runState == RunnerState::Run;
    });
    EXPECT_FLOAT_EQ(top, 1.3f);
    EXPECT_TRUE(w.runner->runCollider->activeSelf());
    EXPECT_FALSE(w.runner->dashCollider->activeSelf());
}

TEST(RunnerManager, OnlyTheFirstFingerCounts) {
    RunWorld w;
    w.StartRun();
    w.input().BeginTouch(0, w.Right());
    w.Step();
    ASSERT_EQ(w.runner->runState, RunnerState::Dash);
    // The second finger taps the jump half while the first still holds the slide. If it counted,
    // the state would leave Dash or the height would leave 0.
    w.Tap(w.Left(), 1);
    w.Step();
    EXPECT_EQ(w.runner->runState, RunnerState::Dash);
    EXPECT_EQ(w.height(), 0);
}

TEST(RunnerManager, TouchesInTheTopQuarterNeverMoveTheHeroAndTheCornerPauses) {
    RunWorld w;
    w.StartRun();
    const float width = static_cast<float>(w.screen().width);
    const float height = static_cast<float>(w.screen().height);
    w.Tap({width * 0.2f, height * 0.9f});
    // The three taps share a height of 0.9, inside the top quarter. At 0.85 of the width nothing
    // pauses and at 0.9 it does, so the corner begins somewhere between the two.
    w.Tap({width * 0.85f, height * 0.9f});
    EXPECT_EQ(w.runner->runState, RunnerState::Run);
    EXPECT_EQ(w.world->time().timeScale, 1);
    w.Tap({width * 0.9f, height * 0.9f});
    EXPECT_EQ(w.runner->runState, RunnerState::Run);
    EXPECT_EQ(w.world->time().timeScale, 0);
    EXPECT_TRUE(w.flow->pauseUI->activeSelf());
    EXPECT_TRUE(w.flow->isDelayTouch);
}

TEST(RunnerManager, TouchesAreIgnoredOnTheTitleAndDuringTheTouchLock) {
    RunWorld w;
    w.Tap(w.Left());
    EXPECT_EQ(w.runner->runState, RunnerState::Run) << "title run";
    w.flow->StartGame();
    w.Tap(w.Left());
    EXPECT_EQ(w.runner->runState, RunnerState::Run) << "within 0.1 s of the start";
    // The lock of 0.1 s is 6 frames long, so after these steps the same tap that was ignored
    // before must make a jump.
    w.Step(5);
    w.Tap(w.Left());
    EXPECT_EQ(w.runner->runState, RunnerState::Jump);
}

TEST(RunnerManager, AHitDuringAHighJumpDropsTheBodyInAQuarterSecondPerUnitThenStops) {
    RunWorld w;
    w.StartRun();
    w.Tap(w.Left());
    w.Tap(w.Left());
    w.StepUntil([&] { return w.height() >= 2.0f; });
    const float from = w.height();
    engine::GameObject& rock = w.world->CreateObject("Rock");
    rock.AddComponent<Detect_Die>();
    // Attaching hands the detector its run. Without this step Detected would only log an error, as
    // the Detect test below shows.
    w.flow->AttachPiece(rock);
    rock.GetComponent<Detect_Die>()->Detected();
    EXPECT_EQ(w.runner->runState, RunnerState::Die);
    EXPECT_EQ(w.runner->runnerAnime->GetInteger("die"), 1);
    EXPECT_EQ(GameFlowManager::speed, 0);
    EXPECT_FALSE(w.flow->isActive);
    EXPECT_FALSE(w.flow->isPlaying);
    const int frames = w.StepUntil([&] { return w.height() == 0; });
    // The body drops at a quarter second per unit: from a height of 2.0 that is 0.5 s, or 30
    // frames.
    EXPECT_NEAR(frames, Frames(from * 0.25f), 1);
    w.runner->Holed();
    EXPECT_EQ(w.runner->runState, RunnerState::Die) << "the first end stays";
    const int shown = w.StepUntil([&] { return w.flow->isResultShown(); }, 400);
    // The wait for the result runs from the hit and not from the landing, so both counts are added
    // and compared with 150 frames.
    EXPECT_NEAR(frames + shown, Frames(2.5f), 2) << "an offline result opens after the first wait";
}

TEST(RunnerManager, WithCanDieOffObstaclesAndHolesOnlyCount) {
    RunWorld w;
    w.StartRun();
    // This switch is static and outlives the world of this test, so it has to be on again by the
    // end.
    RunnerManager::canDie = false;
    // The count is static too and may already hold hits from earlier tests, so only the increase
    // is compared.
    const int before = Detect::dieCount;
    engine::GameObject& hazards = w.world->CreateObject("Hazards");
    hazards.AddComponent<Detect_Die>();
    hazards.AddComponent<Detect_Hole>();
    w.flow->AttachPiece(hazards);
    hazards.GetComponent<Detect_Die>()->Detected();
    hazards.GetComponent<Detect_Hole>()->Detected();
    EXPECT_EQ(Detect::dieCount, before + 2);
    EXPECT_EQ(w.runner->runState, RunnerState::Run);
    EXPECT_TRUE(w.flow->isPlaying);
    RunnerManager::canDie = true;
    // The same hole was already detected once with dying off. That first contact must not use it
    // up: with dying on, it still ends the run.
    hazards.GetComponent<Detect_Hole>()->Detected();
    EXPECT_EQ(w.runner->runState, RunnerState::Fall);
    EXPECT_EQ(w.runner->runnerAnime->GetInteger("die"), 2);
}

TEST(RunnerManager, ContactsReachTheNearestDetectorThroughThePhysics) {
    RunWorld w;
    w.StartRun();
    engine::GameObject& rock = w.world->CreateObject("Rock");
    // The runner's body is 2 behind its pos, so the rock stands 1 unit ahead of the body, about 12
    // frames away at speed 5.
    rock.transform().SetLocalPosition({w.runner->pos - 2 + 1.0f, 0.3f, 0});
    rock.AddComponent<Detect_Die>();
    w.flow->AttachPiece(rock);
    // The box sits on a child while the detector is on its parent, so a contact has to be passed
    // up the hierarchy to be noticed.
    engine::GameObject& shape = w.world->CreateObject("Shape", &rock);
    shape.AddComponent<engine::BoxCollider>(engine::Vector2{0.4f, 0.6f});
    w.StepUntil([&] { return w.runner->runState == RunnerState::Die; }, 60);
    EXPECT_EQ(w.runner->runState, RunnerState::Die);
}

// A detector that was never handed its run (a piece made outside the stage's rings) ends, rolls and scores
// nothing, and says so, rather than acting on whatever run happens to be about.
TEST(Detect, OneNeverHandedItsRunActsOnNothingAndSaysSo) {
    RunWorld w;
    w.StartRun();
    // The runner is made to slide first because a roll starts only from Dash. While running, the
    // roll detector would change nothing even if it did act.
    w.input().BeginTouch(0, w.Right());
    w.Step();
    ASSERT_EQ(w.runner->runState, RunnerState::Dash);
    engine::GameObject& loose = w.world->CreateObject("Loose");
    Detect* detectors[] = {&loose.AddComponent<Detect_Die>(), &loose.AddComponent<Detect_Hole>(),
                                 &loose.AddComponent<Detect_Roll>(), &loose.AddComponent<Detect_Fish>()};
    const int errors = engine::Log::errorCount();
    for (Detect* detect : detectors) detect->Detected();
    // One error is expected from each of the four detectors, so none of them may keep silent or
    // report twice.
    EXPECT_EQ(engine::Log::errorCount(), errors + 4);
    EXPECT_EQ(w.runner->runState, RunnerState::Dash);
    EXPECT_TRUE(w.flow->isPlaying);
    EXPECT_EQ(w.flow->score(), 0u);
    EXPECT_EQ(w.flow->stat.fishCount, 0);
}

}  // namespace
