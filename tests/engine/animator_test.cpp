// The animator: transitions on integer parameters, any-state transitions, clip ends, state-enter behaviours,
// playback speed, poses, shared controllers and the reset of a re-enabled animator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

// Sets a parameter when its state is entered, and counts entries per animator.
class ResetOnEnter : public StateMachineBehaviour {
public:
    ResetOnEnter(std::string key, int value) : key_(std::move(key)), value_(value) {}
    void OnStateEnter(Animator& animator) override {
        ++entries;
        // The write happens during the entry itself, so the parameter already holds the new value
        // when the step that caused the entry returns.
        animator.SetInteger(key_, value_);
    }
    int entries = 0;

private:
    std::string key_;
    int value_;
};

// Logs the object name at entry. The instance hangs on a controller's state, not on one animator,
// so the size of names is the entry count over all animators sharing that controller.
class CountEntries : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator& animator) override { names.push_back(animator.gameObject().name()); }
    std::vector<std::string> names;
};

// A clip without curves: it moves nothing, but its duration and loop flag still decide when an
// exit transition may fire.
AnimationClip Clip(float duration, bool loop = false) {
    AnimationClip clip;
    clip.duration = duration;
    clip.loop = loop;
    return clip;
}

// A hero-like machine: "action" 0 run, 1 slide, 2 jump; "die" 1 from any state.
std::shared_ptr<AnimatorController> HeroController() {
    // States come before the transitions that name them, because AddTransition throws on an
    // unknown state. Run is added first and so becomes the default state. Jump has no transition
    // on 1 and Hit has none at all, which the tests below rely on.
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("action");
    c->AddParameter("die");
    c->AddState("Run", Clip(0.5f, true));
    c->AddState("Slide", Clip(0.5f, true));
    c->AddState("Jump", Clip(0.5f));
    c->AddState("Hit", Clip(1));
    for (const char* from : {"Slide", "Jump"}) c->AddTransition(from, "Run", "action", 0);
    c->AddTransition("Run", "Slide", "action", 1);
    c->AddTransition("Run", "Jump", "action", 2);
    c->AddTransition("Slide", "Jump", "action", 2);
    c->AddAnyStateTransition("Hit", "die", 1);
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The animator is in no state yet when this returns; the first world.Step() enters the default
    // one.
    Animator& Make(const char* name, std::shared_ptr<const AnimatorController> controller) {
        return world.CreateObject(name).AddComponent<Animator>(std::move(controller));
    }
    World world;
};

TEST(AnimationClipTest, ASteppedTurnHoldsWholeStepsAndLeavesTheOtherChannelsSmooth) {
    AnimationClip clip;
    clip.duration = 2;
    clip.loop = true;
    // The smooth turn rises by 2 per second to 1 at one second, then falls back at the same rate.
    // At 0.52 it is 0.04, which rounds to 0; at 0.53 it is 0.06, which rounds to 0.1.
    clip.rotationZ = {{0, -1}, {1, 1}, {2, -1}};
    clip.positionOffset = {{0, {0, 0, 0}}, {2, {0, -8, 0}}};
    clip.rotationStep = 0.1f;
    struct Case {
        float time;
        float turn;  // the nearest whole step of the smooth turn
    };
    // On the way down, 1.26 gives 1 - 0.52 = 0.48, so 0.5. The last time lies past the end and
    // wraps to 0.04, where the smooth turn is -0.92, so -0.9.
    for (const Case c : {Case{0, -1}, Case{0.5f, 0}, Case{0.52f, 0}, Case{0.53f, 0.1f}, Case{0.99f, 1}, Case{1.5f, 0},
                         Case{1.26f, 0.5f}, Case{2.04f, -0.9f}}) {
        SCOPED_TRACE(c.time);
        const AnimationPose pose = clip.Sample(c.time);
        EXPECT_NEAR(pose.rotationZ, c.turn, 1e-5f);
        // std::remainder measures the signed distance to the nearest multiple, so a value a hair
        // below a whole step gives nearly 0 here, where fmod would give nearly 0.1.
        EXPECT_NEAR(std::remainder(pose.rotationZ, 0.1f), 0, 1e-5f) << "a whole step";
    }
    // The offset falls by 4 per second, so 0.3 s gives -1.2, unrounded.
    EXPECT_NEAR(clip.Sample(0.3f).positionOffset.y, -1.2f, 1e-5f) << "the step is the turn's alone";
    // The number of distinct angles over a loop is what a renderer keeps: one per step between the ends.
    std::vector<float> seen;
    // 240 frames are 4 seconds, two full loops. The search compares floats exactly, so a step must
    // give identical bits rising, falling and in the second loop. From -1 to 1 in tenths makes 21
    // values.
    for (int frame = 0; frame < 240; ++frame) {
        const float turn = clip.Sample(frame / 60.0f).rotationZ;
        if (std::find(seen.begin(), seen.end(), turn) == seen.end()) seen.push_back(turn);
    }
    EXPECT_EQ(seen.size(), 21u);
    clip.rotationStep = 0;
    EXPECT_NEAR(clip.Sample(0.53f).rotationZ, 0.06f, 1e-5f) << "no step: smooth";
}

TEST_F(AnimatorTest, TransitionsFollowParameterValues) {
    Animator& a = Make("hero", HeroController());
    EXPECT_EQ(a.currentStateName(), "") << "the default state is entered on the first update";
    world.Step();
    EXPECT_EQ(a.currentStateName(), "Run");

    struct Step {
        const char* parameter;
        int value;
        const char* expected;
    };
    // The rows build on one another: each starts in the state and with the parameters the row
    // before left. In the last row "die" is therefore still 1.
    const Step steps[] = {
        {"action", 1, "Slide"}, {"action", 0, "Run"},   {"action", 2, "Jump"},
        {"action", 1, "Jump"},  // no transition from Jump on 1
        {"action", 0, "Run"},   {"action", 3, "Run"},   // no state listens to 3
        {"die", 1, "Hit"},      {"action", 0, "Hit"},   // Hit has no way out
    };
    for (const Step& s : steps) {
        a.SetInteger(s.parameter, s.value);
        world.Step();
        EXPECT_EQ(a.currentStateName(), s.expected) << s.parameter << "=" << s.value;
        // Taking a transition does not consume its parameter; the value stays until something sets
        // it again.
        EXPECT_EQ(a.GetInteger(s.parameter), s.value);
    }
}

TEST_F(AnimatorTest, AnyStateTransitionsWinAndDoNotReEnterTheirTarget) {
    auto c = HeroController();
    auto hits = std::make_shared<CountEntries>();
    c->AddBehaviour("Hit", hits);
    Animator& a = Make("hero", c);
    world.Step();
    a.SetInteger("action", 1);
    a.SetInteger("die", 1);  // both hold: the any-state transition is checked first
    world.Step();
    EXPECT_EQ(a.currentStateName(), "Hit");
    // Thirty frames of 1/60 s make 0.5 s. "die" stays 1 throughout, so a re-entry would add a name
    // and set the state time back.
    world.Step(30);
    EXPECT_EQ(hits->names.size(), 1u);
    EXPECT_LT(a.stateTime(), 0.51f) << "state time keeps running; Hit was not re-entered";
    EXPECT_GT(a.stateTime(), 0.49f);
}

TEST_F(AnimatorTest, ExitTransitionsWaitForTheClipAndSpeedScalesStateTime) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Leave", Clip(0.5f));
    c->AddState("Gone");
    c->AddExitTransition("Leave", "Gone");
    struct Case {
        float speed;
        bool unscaled;
        float timeScale;
        int framesToGone;  // the frame, counted from the first update, in which the clip has ended
    };
    // The first update enters Leave at time 0, so the half-second clip needs 30 more at speed 1,
    // ending in frame 31. Speed 2 needs 15 more and speed 0.5 needs 60. The last case runs on
    // unscaled time, so a time scale of 0 does not hold it.
    const Case cases[] = {{1, false, 1, 31}, {2, false, 1, 16}, {0.5f, false, 1, 61}, {1, true, 0, 31}};
    for (const Case& k : cases) {
        // A new world for each case starts the frame count afresh; the controller is shared, since
        // it holds no animator's state.
        World w;
        Animator& a = w.CreateObject("panel").AddComponent<Animator>(c);
        a.speed = k.speed;
        a.unscaledTime = k.unscaled;
        w.time().timeScale = k.timeScale;
        // Stopping one frame short and then stepping once pins the exact frame, so leaving too
        // early fails as well as leaving too late.
        w.Step(k.framesToGone - 1);
        EXPECT_EQ(a.currentStateName(), "Leave") << "speed " << k.speed;
        w.Step();
        EXPECT_EQ(a.currentStateName(), "Gone") << "speed " << k.speed;
    }
}

TEST_F(AnimatorTest, ScaledAnimatorsStopAtTimeScaleZero) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Leave", Clip(0.5f));
    c->AddState("Gone");
    c->AddExitTransition("Leave", "Gone");
    Animator& a = Make("panel", c);
    world.time().timeScale = 0;
    // Two seconds of frames, four times the clip. The default state is still entered, but its time
    // stays at exactly 0.
    world.Step(120);
    EXPECT_EQ(a.currentStateName(), "Leave");
    EXPECT_EQ(a.stateTime(), 0);
}

TEST_F(AnimatorTest, StateEnterBehavioursRunOnEntryIncludingTheDefaultState) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("action");
    c->AddState("Idle");
    c->AddState("Leave", Clip(0.25f));
    c->AddTransition("Idle", "Leave", "action", 1);
    // The final true makes this transition wait for the clip's end as well as for its condition.
    // The reset on entry makes "action" 0 at once, so without the wait Leave would end almost
    // immediately.
    c->AddTransition("Leave", "Idle", "action", 0, true);
    auto idle = std::make_shared<CountEntries>();
    auto reset = std::make_shared<ResetOnEnter>("action", 0);
    c->AddBehaviour("Idle", idle);
    c->AddBehaviour("Leave", reset);
    Animator& a = Make("panel", c);

    world.Step();
    EXPECT_EQ(idle->names.size(), 1u);
    a.SetInteger("action", 1);
    world.Step();
    EXPECT_EQ(a.currentStateName(), "Leave");
    EXPECT_EQ(reset->entries, 1);
    EXPECT_EQ(a.GetInteger("action"), 0) << "the behaviour reset the parameter on entry";
    // The clip lasts 15 frames after the entry: 14 leave it at about 0.233 s of 0.25, and the next
    // one reaches the end.
    world.Step(14);
    EXPECT_EQ(a.currentStateName(), "Leave") << "the way back waits for the clip's end";
    world.Step();
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(idle->names.size(), 2u);
}

TEST_F(AnimatorTest, PoseFollowsTheClipRelativeToTheRestPose) {
    AnimationClip bob = Clip(1, true);
    bob.positionOffset = {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 0}}};
    bob.alpha = {{0, 1}, {1, 0}};
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Bob", bob);
    Animator& a = Make("pickup", c);
    // Placed before the first step, because the rest pose is taken on entry and the clip's offsets
    // are added to it.
    a.transform().SetLocalPosition({3, 2, 0});
    world.Step();  // enters at time 0 and takes the rest pose
    world.Step(15);
    // A quarter second is halfway up the one-unit rise: 2 + 0.5. Alpha has fallen a quarter of the
    // way from 1 to 0.
    EXPECT_NEAR(a.transform().localPosition().y, 2.5f, 1e-4);
    EXPECT_NEAR(a.pose().alpha, 0.75f, 1e-4);
    world.Step(60);  // looped once more
    EXPECT_NEAR(a.transform().localPosition().y, 2.5f, 1e-3);
    // 75 frames after entry are 1.25 s of a one-second clip: normalizedTime keeps counting whole
    // loops, while clipTime wraps to 0.25.
    EXPECT_NEAR(a.normalizedTime(), 1.25f, 1e-3);
    EXPECT_NEAR(a.clipTime(), 0.25f, 1e-3);
    EXPECT_EQ(a.transform().localPosition().x, 3);
}

TEST_F(AnimatorTest, AnimatorsSharingAControllerKeepTheirOwnParametersAndStates) {
    auto c = HeroController();
    std::vector<Animator*> pool;
    for (int i = 0; i < 40; ++i) pool.push_back(&Make("obstacle", c));
    world.Step();
    pool[7]->SetInteger("die", 1);
    world.Step();
    for (int i = 0; i < 40; ++i) EXPECT_EQ(pool[static_cast<std::size_t>(i)]->currentStateName(), i == 7 ? "Hit" : "Run");
    // Forty animators plus the local pointer: the controller is shared, not copied.
    EXPECT_EQ(c.use_count(), 41);
}

TEST_F(AnimatorTest, ReEnablingRebindsToDefaultsAndPlayJumpsToAState) {
    auto c = HeroController();
    Animator& a = Make("obstacle", c);
    world.Step();
    a.SetInteger("die", 1);
    world.Step();
    ASSERT_EQ(a.currentStateName(), "Hit");
    a.gameObject().SetActive(false);  // back into the pool
    a.gameObject().SetActive(true);   // reused
    // The parameters are back at their defaults before any update. Were "die" still 1, the next
    // step would send the reused object straight to Hit.
    EXPECT_EQ(a.GetInteger("die"), 0);
    world.Step();
    EXPECT_EQ(a.currentStateName(), "Run");

    // Play takes effect at once, without a step. No step may come before the checks below:
    // "action" is 0, so an update would take Jump back to Run.
    a.Play("Jump");
    EXPECT_EQ(a.currentStateName(), "Jump");
    EXPECT_EQ(a.stateTime(), 0);
    a.Play("NoSuchState");  // logged, ignored
    EXPECT_EQ(a.currentStateName(), "Jump");
    a.SetInteger("noSuchParameter", 4);
    EXPECT_EQ(a.GetInteger("noSuchParameter"), 0);
}

TEST_F(AnimatorTest, NamingAMissingStateWhileBuildingIsAnError) {
    AnimatorController c;
    c.AddState("Run");
    EXPECT_THROW(c.AddTransition("Run", "Fly", "action", 1), std::invalid_argument);
    // A second state of the same name is refused too, so a name stands for one state within a
    // controller.
    EXPECT_THROW(c.AddState("Run"), std::invalid_argument);
}

}  // namespace

namespace {

TEST_F(AnimatorTest, PosesKeptForDrawingAreTheOnesEveryFramePosingWrites) {
    // Two bobbing pickups, one posed every Update and one only when the frame is drawn: whenever the
    // drawing settles, and when the held one goes dark, both stand at the same bits.
    AnimationClip bob = Clip(1.2f, true);
    bob.positionOffset = {{0, {0, 0, 0}}, {0.6f, {0, 0.05f, 0}}, {1.2f, {0, 0, 0}}};
    auto c = std::make_shared<AnimatorController>();
    c->AddState("Bob", bob);
    // Holds the animators with poseWhenDrawn whose pose is still to be written; Settle writes
    // those poses and empties the list.
    AnimatorPoses& poses = world.AddService<AnimatorPoses>();
    Animator& every = Make("every", c);
    Animator& held = Make("held", c);
    held.poseWhenDrawn = true;
    for (Animator* a : {&every, &held}) a->transform().SetLocalPosition({3, 2, 0});
    // The first frame enters the clip and the other 36 bring it to 0.6 s, the top of the bob, so a
    // written pose clearly differs from the rest position.
    world.Step(37);
    EXPECT_EQ(held.transform().localPosition(), (Vector3{3, 2, 0})) << "not drawn yet";
    // 37 undrawn frames leave one entry, not 37: an animator is held once however long drawing
    // waits.
    EXPECT_EQ(poses.dueCount(), 1u);
    poses.Settle();
    EXPECT_EQ(held.transform().localPosition(), every.transform().localPosition());
    EXPECT_NE(held.transform().localPosition(), (Vector3{3, 2, 0}));
    EXPECT_EQ(held.clipTime(), every.clipTime());
    EXPECT_EQ(poses.dueCount(), 0u);

    world.Step(500);
    // Nothing has settled since the 500 steps, so going inactive must itself write the pose that
    // is due; otherwise the object would keep the one from the last Settle.
    held.gameObject().SetActive(false);  // parked: it keeps its last pose, as every-frame posing leaves it
    every.gameObject().SetActive(false);
    EXPECT_EQ(held.transform().localPosition(), every.transform().localPosition());
    poses.Settle();  // its slot was emptied: nothing is written twice or after it went dark
    for (Animator* a : {&every, &held}) a->gameObject().SetActive(true);
    world.Step(9);
    poses.Settle();
    EXPECT_EQ(held.transform().localPosition(), every.transform().localPosition());

    for (int i = 0; i < 50; ++i) {  // pooled and reused in a run that is never drawn: held once at most
        held.gameObject().SetActive(false);
        held.gameObject().SetActive(true);
        world.Step(2);
    }
    // Neither the 50 rounds of switching off and on nor the steps between them may pile up entries
    // for the same animator.
    EXPECT_EQ(poses.dueCount(), 1u);

    // The list must drop the animator before the next Settle, which would otherwise pose an object
    // that no longer exists.
    world.Destroy(held.gameObject());  // destroyed while held: the list forgets it
    world.Step();
    poses.Settle();
    EXPECT_EQ(poses.dueCount(), 0u);
}

}  // namespace
