// Routines: the waits the game's timed behaviour relies on, and how routines end with their host.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace {

using engine::Component;
using engine::Routine;
using engine::World;

// Makes StartRoutine() public, so that tests can start routines on the component from outside.
class Host : public Component {
public:
    using Component::StartRoutine;
};

// The world is declared first because host is made from it, and it owns the component that host
// refers to.
struct Fixture : ::testing::Test {
    World world;
    Host& host = world.CreateObject("host").AddComponent<Host>();
};

// The numbers are copied into the coroutine frame, but done is a reference, so the caller's
// variable must outlive the routine.
Routine WaitThenMark(double seconds, bool realtime, bool& done) {
    if (realtime)
        co_await engine::WaitRealtime(seconds);
    else
        co_await engine::Wait(seconds);
    done = true;
}

using RoutineWaits = Fixture;

TEST_F(RoutineWaits, ScaledWaitHoldsWhileTimeScaleIsZeroButRealtimeWaitRuns) {
    bool scaledDone = false, realDone = false;
    host.StartRoutine(WaitThenMark(1.0, false, scaledDone));
    host.StartRoutine(WaitThenMark(1.0, true, realDone));
    world.time().timeScale = 0;
    // 61 steps are just over one second of real time, enough for the realtime wait. They add
    // nothing to the scaled wait, which afterwards still needs its full 60 steps: 59 leave it
    // waiting and the next one ends it.
    world.Step(61);
    EXPECT_FALSE(scaledDone);
    EXPECT_TRUE(realDone);
    world.time().timeScale = 1;
    world.Step(59);
    EXPECT_FALSE(scaledDone);
    world.Step(1);
    EXPECT_TRUE(scaledDone) << "60 steps of 1/60 s make one second, float sums notwithstanding";
}

TEST_F(RoutineWaits, RunsAtOnceUntilFirstWaitThenOncePerFrame) {
    std::vector<std::int64_t> frames;
    // A lambda coroutine reaches its captures through the lambda object and doesn't copy them into
    // its frame. The lambda is therefore kept in a local variable that outlives the routine;
    // starting a temporary one would leave the captures dangling after the first wait.
    auto body = [&]() -> Routine {
        frames.push_back(world.time().frameCount);
        co_await engine::NextFrame();
        frames.push_back(world.time().frameCount);
        co_await engine::NextFrame();
        frames.push_back(world.time().frameCount);
    };
    host.StartRoutine(body());
    // Frame 0 is recorded inside StartRoutine(), before any step. Steps 1 and 2 resume the body,
    // which then returns, so the third step finds nothing to run.
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0}));
    world.Step(3);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineWaits, WaitUntilAndEndOfFrameAndNested) {
    bool flag = false;
    std::vector<std::string> log;
    auto child = [&]() -> Routine {
        log.push_back("child start");
        co_await engine::WaitUntil([&] { return flag; });
        log.push_back("child done");
    };
    auto parent = [&]() -> Routine {
        // Awaiting another routine holds the parent until the child has returned.
        co_await child();
        log.push_back("parent after child");
        co_await engine::EndOfFrame();
        log.push_back("end of frame");
    };
    host.StartRoutine(parent());
    world.Step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"child start"}));
    flag = true;
    world.Step();
    // One step carries the whole chain: the condition is seen to be true, the child ends, the
    // parent goes on in the same frame, and the end of that frame still comes before Step()
    // returns.
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child done", "parent after child", "end of frame"}));
}

// The smallest thing WaitFor() can wait on. The routine asks Done() again while it waits, so the
// object must live until the routine has resumed or ended.
struct Flag : engine::Waitable {
    bool done = false;
    bool Done() const override { return done; }
};

TEST_F(RoutineWaits, WaitsOnAnyWaitable) {
    Flag request;
    bool resumed = false;
    auto body = [&]() -> Routine {
        co_await engine::WaitFor(request);
        resumed = true;
    };
    host.StartRoutine(body());
    world.Step(3);
    EXPECT_FALSE(resumed);
    request.done = true;
    world.Step();
    EXPECT_TRUE(resumed);
}

using RoutineLifetime = Fixture;

// Kept as a local of a coroutine, it reports through the pointer when the coroutine frame is
// destroyed, which can't be seen from outside otherwise.
struct Probe {
    bool* destroyed;
    ~Probe() { *destroyed = true; }
};

// Ticks once when started and once for each frame it is resumed. It never returns, so it ends only
// from outside, and both referenced variables must live until then.
Routine Forever(int& ticks, bool& frameDestroyed) {
    Probe probe{&frameDestroyed};
    while (true) {
        ++ticks;
        co_await engine::NextFrame();
    }
}

TEST_F(RoutineLifetime, EndsWithItsHostObject) {
    int ticks = 0;
    bool frameDestroyed = false;
    host.StartRoutine(Forever(ticks, frameDestroyed));
    world.Step(2);
    // One tick from the start and one from each of the two steps. The count must stay at 3 once
    // the host is destroyed.
    EXPECT_EQ(ticks, 3);
    world.Destroy(host.gameObject());
    world.Step(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(frameDestroyed) << "the coroutine frame and its locals are released";
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineLifetime, DeactivationEndsRoutinesForGood) {
    int ticks = 0;
    bool frameDestroyed = false;
    host.StartRoutine(Forever(ticks, frameDestroyed));
    host.gameObject().SetActive(false);
    world.Step();
    host.gameObject().SetActive(true);
    world.Step(2);
    // The single tick is the one from StartRoutine(). Activating the host again neither resumes
    // the old routine nor starts it anew.
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(frameDestroyed);
}

TEST_F(RoutineLifetime, ARoutineMayStopItselfAndStartOthers) {
    int second = 0;
    engine::RoutineId self = 0;
    auto other = [&]() -> Routine {
        ++second;
        co_return;
    };
    auto body = [&]() -> Routine {
        // This wait is needed: the body runs up to its first wait inside StartRoutine(), when self
        // is still 0. One frame later self holds the id that StopRoutine() needs.
        co_await engine::NextFrame();
        host.StartRoutine(other());
        // Stopping the running routine doesn't cut it off here; the body runs on to its next wait
        // and isn't resumed from there.
        host.StopRoutine(self);
        co_await engine::NextFrame();
        ADD_FAILURE() << "a stopped routine never resumes";
    };
    self = host.StartRoutine(body());
    world.Step(3);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(RoutineLifetime, InactiveHostStartsNothing) {
    host.gameObject().SetActive(false);
    int ticks = 0;
    bool destroyed = false;
    // Id 0 means that no routine was started. Not even the part before the first wait runs, which
    // ticks would show.
    EXPECT_EQ(host.StartRoutine(Forever(ticks, destroyed)), 0u);
    host.gameObject().SetActive(true);
    world.Step(2);
    EXPECT_EQ(ticks, 0) << "the refused routine never runs, not even after reactivation";
}

// How a routine ended, as its starter can ask: done when its body returns, cancelled when it is stopped or
// its host goes, failed when its body throws; running until then.
TEST_F(RoutineLifetime, EndStatesTellDoneCancelledAndFailedApart) {
    using engine::RoutineState;
    // This body and the next wait one frame before they end, so that all four routines can first
    // be seen running. The exception is then thrown inside Step(), which has to record the failure
    // and not pass it on.
    auto returns = []() -> Routine { co_await engine::NextFrame(); };
    auto throws = []() -> Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("broken");
    };
    auto waits = []() -> Routine {
        while (true) co_await engine::NextFrame();
    };
    Host& other = world.CreateObject("other").AddComponent<Host>();
    const engine::RoutineId done = host.StartRoutine(returns());
    const engine::RoutineId failed = host.StartRoutine(throws());
    const engine::RoutineId stopped = host.StartRoutine(waits());
    // Runs on a host of its own, so destroying that object cancels this routine without touching
    // the other three.
    const engine::RoutineId orphaned = other.StartRoutine(waits());
    auto& routines = world.routines();
    for (engine::RoutineId id : {done, failed, stopped, orphaned}) EXPECT_EQ(routines.State(id), RoutineState::Running);

    world.Step();
    host.StopRoutine(stopped);
    world.Destroy(other.gameObject());
    world.Step(2);
    // States can still be asked for after a routine has ended. The last two ids, 0 and one far
    // beyond those handed out, belong to no routine and must not be taken for one that is done.
    const struct {
        engine::RoutineId id;
        RoutineState state;
    } cases[] = {{done, RoutineState::Done},
                 {failed, RoutineState::Failed},
                 {stopped, RoutineState::Cancelled},
                 {orphaned, RoutineState::Cancelled},
                 {0, RoutineState::Unknown},
                 {orphaned + 100, RoutineState::Unknown}};
    for (const auto& c : cases) EXPECT_EQ(routines.State(c.id), c.state) << "routine " << c.id;
}

}  // namespace
