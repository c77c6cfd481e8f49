/*
 * Counts running and waiting hashes under one mutex: constructing a Turn takes a place, waits for
 * one or throws, and destroying it gives the place back and wakes one waiter.
 */
#include "server/services/hash_gate.h"

#include <condition_variable>
#include <mutex>

namespace server {
namespace {

struct GateState {
    std::mutex mutex;
    std::condition_variable freed;
    int atOnce = 0;  // 0: unbounded
    int waitingLimit = 0;
    int running = 0;
    int waiting = 0;
};

GateState& State() {
    static GateState state;
    return state;
}

}  // namespace

void HashGate::Configure(int atOnce, int waiting) {
    GateState& s = State();
    std::lock_guard lock(s.mutex);
    s.atOnce = atOnce;
    s.waitingLimit = waiting;
}

HashGate::Turn::Turn() {
    GateState& s = State();
    std::unique_lock lock(s.mutex);
    if (s.atOnce > 0 && s.running >= s.atOnce) {
        if (s.waiting >= s.waitingLimit) throw ServerBusy();
        ++s.waiting;
        // Waiting releases the mutex so that ending turns can lower `running`; the condition is
        // tested again because a newcomer may take the freed place first.
        s.freed.wait(lock, [&] { return s.running < s.atOnce; });
        --s.waiting;
    }
    ++s.running;
}

HashGate::Turn::~Turn() {
    GateState& s = State();
    {
        std::lock_guard lock(s.mutex);
        --s.running;
    }
    s.freed.notify_one();
}

}  // namespace server
