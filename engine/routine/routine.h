// Routines: C++20 coroutines hosted by a component and resumed once per frame by the world.
//
//   Routine Blink() { while (true) { co_await Wait(0.5f); Toggle(); } }
//   StartRoutine(Blink());
//
// A routine waits for scaled seconds (stopped by pause), real seconds, a condition, the next frame, the end
// of the frame, anything that implements Waitable (an HTTP request), or another routine (co_await Child()).
// It ends when its body returns (done), when it is stopped or its host object is destroyed or deactivated
// (cancelled), or when its body throws (failed); RoutineScheduler::State tells which.
#pragma once

#include <array>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;
class World;

using RoutineId = std::uint64_t;

// Where a started routine stands. Unknown: no such routine was started, or it ended so long ago that its
// outcome is no longer kept (the last RoutineScheduler::kKeptOutcomes outcomes are).
enum class RoutineState { Running, Done, Cancelled, Failed, Unknown };

// Anything a routine can wait on: done once Done() turns true.
class Waitable {
public:
    virtual ~Waitable() = default;
    virtual bool Done() const = 0;
};

struct WaitState {
    enum class Kind { None, NextFrame, ScaledUntil, RealUntil, Predicate, EndOfFrame, Custom };
    Kind kind = Kind::None;
    double until = 0;
    std::int64_t frame = 0;  // frame in which the routine suspended
    std::function<bool()> predicate;
    const Waitable* custom = nullptr;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;   // nested routine being awaited
        std::coroutine_handle<promise_type> parent;  // the routine awaiting this one

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();  // logs an error; the routine ends as failed
        bool failed = false;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine();

    // Awaiting a routine runs it as a nested step of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// The awaitable returned by the wait functions below.
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter Wait(double scaledSeconds);
WaitAwaiter WaitRealtime(double realSeconds);
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter WaitFor(const Waitable& waitable);

// Owned by the world; keeps every running routine and resumes those whose wait is over.
class RoutineScheduler {
public:
    enum class Pass { Update, EndOfFrame };

    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    static constexpr std::size_t kKeptOutcomes = 1024;

    RoutineId Start(Component& host, Routine routine);
    // Stopping cancels: the routine ends where it waits and its state becomes Cancelled.
    void Stop(RoutineId id);
    void StopAllOf(const Component& host);
    void StopEverything();
    void Resume(Pass pass);
    std::size_t runningCount() const;
    RoutineState State(RoutineId id) const;

    // Destroys a routine frame and the nested routines it awaits, innermost first.
    static void DestroyChain(Routine::Handle root);

private:
    struct Entry {
        RoutineId id;
        Component* host;
        Routine::Handle root;
        bool ended;
    };
    struct Outcome {
        RoutineId id = 0;
        RoutineState state = RoutineState::Unknown;
    };
    // Marks the entry ended (once) and keeps how it ended.
    void End(Entry& e, RoutineState how);
    bool Ready(const WaitState& wait, Pass pass) const;
    bool HostAlive(const Entry& e) const;
    void Drive(std::size_t index, Routine::Handle h);
    void Sweep();

    World& world_;
    std::vector<Entry> entries_;
    std::array<Outcome, kKeptOutcomes> outcomes_{};  // by id modulo the size: no allocation as routines end
    RoutineId lastId_ = 0;
    int resuming_ = 0;
};

}  // namespace engine
