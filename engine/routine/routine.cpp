/*
 * Runs coroutines as chains of frames: each entry holds a root, and child links lead down to the
 * innermost routine, the one whose wait is checked. Start runs a routine up to its first wait;
 * Resume later drives those that are ready, and Drive passes control up to the parent as nested
 * routines finish. Ending only marks an entry and records its outcome. Sweep frees the frames once
 * resuming_ is back to 0, so a routine may stop itself or others while it runs.
 */
#include "engine/routine/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {

// Rethrowing is how the exception's type is recovered. It is swallowed here, so it does not leave
// resume() and the routine goes on to its final suspend point.
void Routine::promise_type::unhandled_exception() {
    failed = true;
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}

// Only a routine that was never released still has a handle here; Start and co_await take it over.
Routine::~Routine() {
    if (handle_) RoutineScheduler::DestroyChain(handle_);
}

// Returning false lets the parent run on without suspending, for a child that finished in its
// first run. Otherwise the links stay, and Drive resumes the parent when the child ends.
bool Routine::await_suspend(Handle parent) {
    Handle child = Release();
    parent.promise().child = child;
    child.promise().parent = parent;
    child.resume();  // a nested routine starts at once, like a started one
    if (!child.done()) return true;
    parent.promise().child = {};
    child.destroy();
    return false;
}

// Turns a duration into a deadline when the wait begins, not when the awaiter is made: Wait(0.5)
// awaited at time 10 gives 10.5.
void WaitAwaiter::await_suspend(Routine::Handle h) {
    const Time& t = World::Current().time();
    state.frame = t.frameCount;
    if (state.kind == WaitState::Kind::ScaledUntil) state.until += t.time;
    if (state.kind == WaitState::Kind::RealUntil) state.until += t.realtimeSinceStartup;
    h.promise().wait = std::move(state);
}

WaitAwaiter Wait(double s) { return {{WaitState::Kind::ScaledUntil, s, 0, {}, nullptr}}; }
WaitAwaiter WaitRealtime(double s) { return {{WaitState::Kind::RealUntil, s, 0, {}, nullptr}}; }
WaitAwaiter WaitUntil(std::function<bool()> p) { return {{WaitState::Kind::Predicate, 0, 0, std::move(p), nullptr}}; }
WaitAwaiter NextFrame() { return {{WaitState::Kind::NextFrame, 0, 0, {}, nullptr}}; }
WaitAwaiter EndOfFrame() { return {{WaitState::Kind::EndOfFrame, 0, 0, {}, nullptr}}; }
// Keeps only the address, so the Waitable must outlive the wait.
WaitAwaiter WaitFor(const Waitable& w) { return {{WaitState::Kind::Custom, 0, 0, {}, &w}}; }

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) DestroyChain(e.root);
}

void RoutineScheduler::DestroyChain(Routine::Handle root) {
    // Innermost first: a parent's frame does not own the child it awaits.
    if (!root) return;
    DestroyChain(root.promise().child);
    root.destroy();
}

RoutineId RoutineScheduler::Start(Component& host, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const RoutineId id = ++lastId_;
    entries_.push_back({id, &host, h, false});
    // A count above 0 holds back Sweep, which would otherwise free frames that are still
    // executing.
    ++resuming_;
    Drive(entries_.size() - 1, h);
    --resuming_;
    if (resuming_ == 0) Sweep();
    return id;
}

void RoutineScheduler::End(Entry& e, RoutineState how) {
    if (e.ended) return;
    e.ended = true;
    // Ids share slots by remainder: with 1024 slots, id 1025 overwrites the outcome of id 1.
    outcomes_[e.id % kKeptOutcomes] = {e.id, how};
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id) End(e, RoutineState::Cancelled);
    if (resuming_ == 0) Sweep();
}

void RoutineScheduler::StopAllOf(const Component& host) {
    for (auto& e : entries_)
        if (e.host == &host) End(e, RoutineState::Cancelled);
    if (resuming_ == 0) Sweep();
}

void RoutineScheduler::StopEverything() {
    for (auto& e : entries_) End(e, RoutineState::Cancelled);
    if (resuming_ == 0) Sweep();
}

RoutineState RoutineScheduler::State(RoutineId id) const {
    for (const auto& e : entries_)
        if (e.id == id && !e.ended) return RoutineState::Running;
    const Outcome& kept = outcomes_[id % kKeptOutcomes];
    // Comparing the stored id detects an overwritten slot. Id 0 marks an unused slot and is what
    // Start returns for an empty routine.
    return id != 0 && kept.id == id ? kept.state : RoutineState::Unknown;
}

std::size_t RoutineScheduler::runningCount() const {
    std::size_t n = 0;
    for (auto& e : entries_) n += !e.ended;
    return n;
}

// The host is a bare pointer, so its entries must be ended before the component is freed.
bool RoutineScheduler::HostAlive(const Entry& e) const {
    const GameObject& o = e.host->gameObject();
    return o.alive() && o.activeInHierarchy();
}

bool RoutineScheduler::Ready(const WaitState& w, Pass pass) const {
    const Time& t = world_.time();
    constexpr double kSlack = 1e-7;  // sums of fixed steps land a hair under whole seconds
    using K = WaitState::Kind;
    if (pass == Pass::EndOfFrame) return w.kind == K::EndOfFrame;
    switch (w.kind) {
        case K::None: return true;
        // The frame comparison keeps this wait, and a predicate's, from being met in the frame
        // where it began.
        case K::NextFrame: return t.frameCount > w.frame;
        case K::ScaledUntil: return t.time + kSlack >= w.until;
        case K::RealUntil: return t.realtimeSinceStartup + kSlack >= w.until;
        case K::Predicate: return t.frameCount > w.frame && w.predicate();
        case K::EndOfFrame: return false;
        case K::Custom: return w.custom->Done();
    }
    return false;
}

// Takes an index because resumed code may start routines and reallocate entries_. Entries are not
// erased while resuming_ is above 0, so the index stays valid.
void RoutineScheduler::Drive(std::size_t index, Routine::Handle h) {
    h.resume();
    // Finished nested routines hand control back to their parents at once.
    while (h.done() && !entries_[index].ended) {
        Routine::Handle parent = h.promise().parent;
        if (!parent) {
            // Only the root's flag decides the outcome; a nested failure is logged and its parent
            // carries on.
            End(entries_[index], h.promise().failed ? RoutineState::Failed : RoutineState::Done);
            return;
        }
        // Unlinked before it is destroyed, so DestroyChain cannot reach a freed frame through the
        // parent.
        parent.promise().child = {};
        h.destroy();
        h = parent;
        h.resume();
    }
}

void RoutineScheduler::Resume(Pass pass) {
    ++resuming_;
    const std::size_t count = entries_.size();  // routines started during the pass wait for the next one
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].ended) continue;
        if (!HostAlive(entries_[i])) {
            End(entries_[i], RoutineState::Cancelled);
            continue;
        }
        Routine::Handle h = entries_[i].root;
        while (h.promise().child) h = h.promise().child;
        if (!Ready(h.promise().wait, pass)) continue;
        h.promise().wait = {};
        Drive(i, h);
    }
    --resuming_;
    if (resuming_ == 0) Sweep();
}

void RoutineScheduler::Sweep() {
    // Destroying a frame runs its locals' destructors, which may stop or start routines: take the ended
    // entries out first, then destroy them outside the list.
    ++resuming_;
    // The search restarts from the beginning each time, since destructors may have changed the
    // list; entries they end are picked up here too.
    while (true) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.ended; });
        if (it == entries_.end()) break;
        Routine::Handle root = it->root;
        entries_.erase(it);
        DestroyChain(root);
    }
    --resuming_;
}

}  // namespace engine
