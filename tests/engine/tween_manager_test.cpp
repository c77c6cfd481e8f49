// Tweens: completion in the frame they end and in start order, kill by target, scaled and unscaled time,
// delays, relative moves, loops, dying targets, and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/motion_services.h"
#include "engine/tween/tweens.h"

namespace {

using namespace engine;

// At 60 steps a second a tween of d seconds started before a frame ends in frame d × 60 after it.
class TweenTest : public ::testing::Test {
protected:
    // The tween calls below take no world argument; this is where the test's world gets its motion
    // services.
    TweenTest() { AddMotionServices(world); }

    GameObject& Make(const char* name, Vector3 at = {}) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition(at);
        return o;
    }
    // Read inside a callback, this is the number of the frame being stepped, so a tween of 0.25 s
    // started before the first step reports 15.
    std::int64_t frame() const { return world.time().frameCount; }

    World world;
};

TEST_F(TweenTest, CallbacksRunInTheFrameTheTweenEndsInStartOrderAfterTheFinalValue) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    GameObject& c = Make("c");
    std::vector<std::string> log;
    auto note = [&](const char* name, GameObject& o, float expectedX) {
        // The name, object pointer and expected value are copied into the callback, since note has
        // returned by the time it runs. Only log is shared by reference.
        return [this, &log, name, object = &o, expectedX] {
            // The comparison is exact: the end value must be set as given, not reached by adding
            // up steps with rounding errors.
            EXPECT_EQ(object->transform().localPosition().x, expectedX) << name << " has its final value first";
            log.push_back(std::string(name) + "@" + std::to_string(frame()));
        };
    };
    // a and c both end in frame 30 and b in frame 15, so the log tells end time from start order:
    // b comes first, then a before c.
    TweenLocalMoveX(a.transform(), 3, 0.5f).OnComplete(note("a", a, 3));
    TweenLocalMoveX(b.transform(), 2, 0.25f).OnComplete(note("b", b, 2));
    TweenLocalMoveX(c.transform(), 1, 0.5f).OnComplete(note("c", c, 1));

    world.Step(29);
    EXPECT_EQ(log, (std::vector<std::string>{"b@15"}));
    EXPECT_LT(a.transform().localPosition().x, 3);
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"b@15", "a@30", "c@30"}));
    // Ended tweens no longer count as active once the step that ended them returns.
    EXPECT_EQ(Tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndSetEaseChangesIt) {
    GameObject& eased = Make("eased");
    GameObject& linear = Make("linear");
    TweenLocalMoveX(eased.transform(), 1, 1);
    TweenLocalMoveX(linear.transform(), 1, 1).SetEase(Ease::Linear);
    world.Step(30);
    // OutQuad at half time is 1 - (1 - 0.5)² = 0.75, ahead of the linear 0.5.
    EXPECT_NEAR(eased.transform().localPosition().x, 0.75f, 1e-4);
    EXPECT_NEAR(linear.transform().localPosition().x, 0.5f, 1e-4);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOfThatTargetWithoutCallbacks) {
    GameObject& body = Make("body");
    GameObject& other = Make("other");
    int bodyDone = 0, otherDone = 0;
    TweenLocalMoveY(body.transform(), 1, 0.5f).OnComplete([&] { ++bodyDone; });
    TweenScale(body.transform(), {2, 2, 2}, 0.5f).OnComplete([&] { ++bodyDone; });
    // A delayed call given a target handle belongs to that target, so killing the target's tweens
    // drops it too.
    DelayedCall(0.2f, [&] { ++bodyDone; }, body.handle());
    TweenLocalMoveY(other.transform(), 1, 0.5f).OnComplete([&] { ++otherDone; });

    // Six frames are 0.1 s, before the delayed call at 0.2 s, so all three tweens of body are
    // still pending when they are killed.
    world.Step(6);
    const Vector3 stoppedAt = body.transform().localPosition();
    KillTweens(body);
    EXPECT_EQ(Tweens().CountOf(body.handle()), 0u);
    world.Step(60);
    EXPECT_EQ(bodyDone, 0);
    EXPECT_EQ(otherDone, 1);
    // Killing leaves the transform where the tween had brought it; it neither jumps to the end nor
    // goes back.
    EXPECT_EQ(body.transform().localPosition(), stoppedAt);
}

TEST_F(TweenTest, CompleteByTargetJumpsToTheEndAndRunsCallbacksNow) {
    GameObject& body = Make("body");
    int done = 0;
    TweenLocalMove(body.transform(), {1, 2, 0}, 5).SetDelay(1).OnComplete([&] { ++done; });
    world.Step(3);
    // Only 3 of the 60 delay frames have passed, so Complete must skip the rest of the delay as
    // well as the move.
    Tweens().Complete(body.handle());
    EXPECT_EQ(body.transform().localPosition(), (Vector3{1, 2, 0}));
    EXPECT_EQ(done, 1);
    // Left alone, the tween would have ended at frame 360 (1 s + 5 s). Stepping past that shows
    // the callback does not run a second time.
    world.Step(400);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, ScaledTweensFreezeAtTimeScaleZeroWhileUnscaledOnesRun) {
    GameObject& scaled = Make("scaled");
    GameObject& unscaled = Make("unscaled");
    bool unscaledDone = false;
    TweenLocalMoveX(scaled.transform(), 1, 0.5f).SetEase(Ease::Linear);
    TweenLocalMoveX(unscaled.transform(), 1, 0.5f).SetEase(Ease::Linear).SetUnscaled().OnComplete([&] {
        unscaledDone = true;
    });
    // Six of the 30 frames are used up before the freeze. The unscaled tween finishes its other 24
    // during it, and the scaled one needs the same 24 after it.
    world.Step(6);
    const float frozenAt = scaled.transform().localPosition().x;
    world.time().timeScale = 0;
    world.Step(24);
    EXPECT_EQ(scaled.transform().localPosition().x, frozenAt);
    EXPECT_TRUE(unscaledDone);
    world.time().timeScale = 1;
    world.Step(24);
    EXPECT_EQ(scaled.transform().localPosition().x, 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenBegins) {
    GameObject& o = Make("o");
    int doneAt = 0;
    TweenLocalMoveX(o.transform(), 10, 0.25f).SetDelay(0.25f).SetEase(Ease::Linear).OnComplete([&] {
        doneAt = static_cast<int>(frame());
    });
    world.Step(10);
    EXPECT_EQ(o.transform().localPosition().x, 0);
    // moved by other code during the delay
    o.transform().SetLocalPosition({6, o.transform().localPosition().y, o.transform().localPosition().z});
    world.Step(5);                       // frame 15: the delay is over, the tween is at its start
    EXPECT_NEAR(o.transform().localPosition().x, 6, 1e-4);
    world.Step(8);
    // 8 of the 15 frames have run, over the 4 units from 6 to 10, giving about 8.13. Had the start
    // been read at creation, x would be about 5.33.
    EXPECT_NEAR(o.transform().localPosition().x, 6 + 4 * 8.0f / 15, 1e-3);
    world.Step(7);
    EXPECT_EQ(doneAt, 30);
    EXPECT_EQ(o.transform().localPosition().x, 10);
}

TEST_F(TweenTest, MoveByIsRelativeToWhereTheTransformIsWhenItBegins) {
    GameObject& o = Make("o", {-2, 1.1f, 0});
    TweenMoveBy(o.transform(), {0.4f, -4, 0}, 1.5f);
    world.Step(90);
    EXPECT_NEAR(o.transform().localPosition().x, -1.6f, 1e-5);
    EXPECT_NEAR(o.transform().localPosition().y, -2.9f, 1e-5);

    GameObject& p = Make("p", {5, 5, 0});
    TweenLocalMoveY(p.transform(), 1, 0.5f).SetRelative().SetDelay(0.5f);
    // This happens during the delay, so the relative move starts from 7 and ends at 7 + 1 = 8;
    // counted from the 5 at creation it would end at 6.
    p.transform().SetLocalPosition({p.transform().localPosition().x, 7, p.transform().localPosition().z});
    world.Step(60);
    EXPECT_EQ(p.transform().localPosition().y, 8);
}

TEST_F(TweenTest, WorldMovesAndJumpsLandOnWorldTargetsUnderAMovingParent) {
    GameObject& parent = Make("parent", {10, 0, 0});
    GameObject& star = world.CreateObject("star", &parent);
    TweenMove(star.transform(), {20, 5, 0}, 0.5f);
    world.Step(30);
    EXPECT_EQ(star.transform().position(), (Vector3{20, 5, 0}));
    // The target is given in world space; with the parent at x = 10, world 20 is local 10.
    EXPECT_EQ(star.transform().localPosition(), (Vector3{10, 5, 0}));

    // One arc of height 2 (linear travel): the middle is 2 above the straight line, the end is exact.
    TweenJump(star.transform(), {30, 5, 0}, 2, 1, 1).SetEase(Ease::Linear);
    world.Step(30);
    // Halfway from 20 to 30 is 25, and the arc's peak lifts y from 5 to 7.
    EXPECT_NEAR(star.transform().position().x, 25, 1e-3);
    EXPECT_NEAR(star.transform().position().y, 7, 1e-3);
    world.Step(30);
    EXPECT_EQ(star.transform().position(), (Vector3{30, 5, 0}));
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndForeverNeverCompletes) {
    struct Case {
        LoopType type;
        int loops;
        int frames;           // frames to step from the start
        float expected;       // local x then
        bool completed;
    };
    // One loop is 0.5 s, or 30 frames. 75 frames are two loops and a half, so a restart is at 0.5
    // on its way up. 45 frames of yoyo are one loop out and half a loop back. A count of -1 runs
    // without end: 6000 frames are 200 whole loops, an even number, which brings x back to 0.
    const Case cases[] = {
        {LoopType::Restart, 3, 75, 0.5f, false},  // mid third loop
        {LoopType::Restart, 3, 90, 1, true},
        {LoopType::Yoyo, 2, 45, 0.5f, false},     // halfway back
        {LoopType::Yoyo, 2, 60, 0, true},          // an even count ends where it began
        {LoopType::Yoyo, 3, 90, 1, true},
        {LoopType::Yoyo, -1, 6000, 0, false},      // 100 s of bobbing
        {LoopType::Yoyo, -1, 6015, 0.5f, false},
    };
    for (const Case& c : cases) {
        GameObject& o = Make("pickup");
        bool completed = false;
        TweenLocalMoveX(o.transform(), 1, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            completed = true;
        });
        world.Step(c.frames);
        EXPECT_NEAR(o.transform().localPosition().x, c.expected, 1e-3) << c.loops << " loops, " << c.frames << " frames";
        EXPECT_EQ(completed, c.completed) << c.loops << " loops, " << c.frames << " frames";
        // Some cases stop before their tween ends, and its callback writes to the completed of
        // this pass. It must be gone before the next case steps the world.
        KillTweens(o);
        world.Destroy(o);
    }
}

TEST_F(TweenTest, ATweenOnADestroyedObjectEndsWithoutItsCallback) {
    GameObject& doomed = Make("doomed");
    int done = 0;
    const TweenHandle move = TweenLocalMoveX(doomed.transform(), 1, 0.5f).OnComplete([&] { ++done; });
    const TweenHandle call = DelayedCall(0.3f, [&] { ++done; }, doomed.handle());
    world.Step(10);
    world.Destroy(doomed);
    // The step after the destruction is where both tweens must notice that their target is gone.
    // Neither was due yet: the call ends at frame 18 and the move at frame 30.
    world.Step();
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(call.IsActive());
    world.Step(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens().activeCount(), 0u);
    // Handles of ended tweens are inert.
    move.SetEase(Ease::Linear).OnComplete([&] { ++done; }).Kill();
    // Neither this nor the chain above may run the callback just handed to the ended tween.
    move.Complete();
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, CallbacksMayKillTweensAndStartNewOnesThatBeginNextFrame) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    GameObject& c = Make("c");
    int bDone = 0, chainedDone = 0;
    // Starts at -1 so that the 0 expected below also proves that the callback ran.
    float cAtEndOfFrame30 = -1;
    TweenLocalMoveX(a.transform(), 1, 0.5f).OnComplete([&] {
        KillTweens(b);       // ends in this same frame, later in the order: no callback
        KillTweens(a);       // its own target: nothing left to kill
        // This tween lasts a single frame, so it would show at once if it were advanced in the
        // frame that created it. Begun in frame 31, it also ends there.
        TweenLocalMoveX(c.transform(), 1, 1.0f / 60).SetEase(Ease::Linear).OnComplete([&] { ++chainedDone; });
        cAtEndOfFrame30 = c.transform().localPosition().x;
    });
    // Started after a and just as long, so it is due in frame 30 too, but its turn comes after a's
    // callback has killed it.
    TweenLocalMoveX(b.transform(), 1, 0.5f).OnComplete([&] { ++bDone; });
    world.Step(30);
    EXPECT_EQ(bDone, 0);
    EXPECT_EQ(cAtEndOfFrame30, 0);
    EXPECT_EQ(c.transform().localPosition().x, 0) << "a tween started in a callback waits for the next frame";
    EXPECT_EQ(chainedDone, 0);
    world.Step();
    EXPECT_EQ(c.transform().localPosition().x, 1);
    EXPECT_EQ(chainedDone, 1);
}

TEST_F(TweenTest, AChainOfJumpMovesRunsEachLegInTurn) {
    // The runner's jump: a rise, then from its callback a fall with a delay, then the landing.
    GameObject& body = Make("body", {-2, 0, 0});
    std::vector<std::int64_t> landedAt;
    // The inner callbacks capture by reference and run long after this statement, which works
    // because body and landedAt live to the end of the test.
    TweenLocalMoveY(body.transform(), 1.1f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        TweenLocalMoveY(body.transform(), 0, 0.25f).SetEase(Ease::InSine).SetDelay(0.1f).OnComplete([&] {
            landedAt.push_back(frame());
        });
    });
    world.Step(15);
    EXPECT_EQ(body.transform().localPosition().y, 1.1f);
    world.Step(6);  // inside the fall's delay
    EXPECT_EQ(body.transform().localPosition().y, 1.1f);
    world.Step(30);
    // The rise ends in frame 15, the 0.1 s delay takes 6 frames and the fall another 15, so
    // landing is in frame 36. The wait is counted from the frame after the callback that started
    // it.
    EXPECT_EQ(landedAt, (std::vector<std::int64_t>{15 + 6 + 15}));
    EXPECT_EQ(body.transform().localPosition(), (Vector3{-2, 0, 0}));
}

TEST_F(TweenTest, ValueTweensDriveGettersAndSetters) {
    GameObject& owner = Make("label");
    float fill = 0.25f;
    std::int64_t shown = 0;
    std::vector<std::int64_t> counts;
    Color tint = Color::White();
    // The getter supplies the start value and the setter receives each new one: halfway from 0.25
    // to 1 is 0.625.
    TweenFloat(owner.handle(), [&] { return fill; }, [&](float v) { fill = v; }, 1, 0.5f).SetEase(Ease::Linear);
    // This form is given both ends and needs no getter. The setter runs every frame even when the
    // rounded number has not changed, hence 60 entries for only 11 different values.
    TweenInt(owner.handle(), 100, 110, 1, [&](std::int64_t v) { counts.push_back(v); }).SetEase(Ease::Linear);
    // The target is above 2,147,483,647, the most a 32-bit integer holds, so the value must stay
    // 64 bits wide all the way through.
    TweenInt(owner.handle(), [&] { return shown; }, [&](std::int64_t v) { shown = v; }, 3'000'000'000LL, 0.5f);
    TweenColor(owner.handle(), [&] { return tint; }, [&](Color c) { tint = c; }, Color::Clear(), 0.5f)
        .SetEase(Ease::Linear);
    world.Step(15);
    EXPECT_NEAR(fill, 0.625f, 1e-4);
    EXPECT_NEAR(tint.a, 0.5f, 1e-4);
    world.Step(45);
    EXPECT_EQ(fill, 1);
    EXPECT_EQ(tint, Color::Clear());
    EXPECT_EQ(shown, 3'000'000'000LL);
    ASSERT_EQ(counts.size(), 60u);
    EXPECT_EQ(counts[29], 105);  // rounded to the nearest integer
    EXPECT_EQ(counts.back(), 110);
}

TEST_F(TweenTest, DelayedCallsRunOnceAtTheirTimeScaledOrNot) {
    std::vector<std::string> log;
    DelayedCall(0.5f, [&] { log.push_back("scaled@" + std::to_string(frame())); });
    DelayedCall(0.25f, [&] { log.push_back("unscaled@" + std::to_string(frame())); }).SetUnscaled();
    world.Step(10);
    // The unscaled call has 5 frames left and still takes just those. Stepping on to frame 70
    // leaves room for a second run to show up in the log.
    world.time().timeScale = 0.5f;
    world.Step(60);
    // 10 frames at full speed, then 40 at half speed make 0.5 s of scaled time.
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled@15", "scaled@50"}));
}

}  // namespace
