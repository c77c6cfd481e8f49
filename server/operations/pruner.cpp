/*
 * Runs the store's cleanup on a thread of its own: the configured ages become cutoffs, the store
 * removes what lies before them, and the counts it gives back go to the log. The constructor
 * starts the thread; the destructor stops it through stopping_ and stop_, with mutex_ guarding the
 * flag. The configuration and the store are held by reference, so both must outlive the object.
 */
#include "server/operations/pruner.h"

#include <chrono>
#include <exception>
#include <string>

#include "server/server_log.h"
#include "server/services/daily_day.h"

namespace server {
namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// An empty clock means system time. The thread starts inside this list and uses the other members
// at once, so thread_ has to stay the last member declared in the class.
Pruner::Pruner(const ServerConfig& config, Store& store, Clock clock)
    : config_(config), store_(store), clock_(clock ? std::move(clock) : Clock(&SystemSeconds)), thread_([this] { Run(); }) {}

Pruner::~Pruner() {
    {
        // Set under the mutex, so the flag cannot change between Run's test of it and its going to
        // sleep, which would lose the wake-up.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

PruneCutoffs Pruner::CutoffsAt(const ServerConfig& config, std::int64_t now) {
    const OperationsConfig& o = config.operations;
    PruneCutoffs c;
    c.now = now;
    // Ages in days become moments in seconds: at now = 1000000 with emailCodeDays = 2 the cutoff
    // is 1000000 - 172800 = 827200.
    c.emailCodesExpiredBefore = now - o.emailCodeDays * kDay;
    c.loginFailuresUntouchedBefore = now - o.loginFailureDays * kDay;
    c.uploadDigestsBefore = now - o.uploadDigestDays * kDay;
    c.runTextsBefore = now - o.runTextDays * kDay;
    c.sessionsUnusedBefore = now - config.accounts.sessionIdleDays * kDay;
    c.unplayedAccountsBefore = now - o.unplayedAccountDays * kDay;
    c.friendRequestsSentBefore = now - o.friendRequestDays * kDay;
    c.dailyBefore = UtcDay(now - o.dailyDays * kDay);
    return c;
}

PruneCounts Pruner::PruneOnce() {
    const PruneCounts n = store_.Prune(CutoffsAt(config_, clock_()));
    if (n.emailCodes + n.loginFailures + n.uploadDigests + n.runTexts + n.sessions + n.accounts + n.friendRequests + n.floodWindows + n.dailyRuns > 0)
        LogInfo("pruned: " + std::to_string(n.emailCodes) + " e-mail codes, " + std::to_string(n.loginFailures) +
                " login counters, " + std::to_string(n.uploadDigests) + " upload digests, " + std::to_string(n.runTexts) +
                " run texts, " + std::to_string(n.sessions) + " sessions, " + std::to_string(n.accounts) +
                " unplayed accounts, " + std::to_string(n.friendRequests) + " friend requests, " +
                std::to_string(n.floodWindows) + " flood windows, " + std::to_string(n.dailyRuns) + " daily runs");
    return n;
}

void Pruner::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The pass runs unlocked, so the destructor can set stopping_ meanwhile; the wait below
        // tests the flag first and then returns at once.
        lock.unlock();
        try {
            PruneOnce();
        } catch (const std::exception& e) {
            LogError(std::string("pruning failed: ") + e.what());  // tried again at the next pass
        }
        lock.lock();
        stop_.wait_for(lock, std::chrono::seconds(config_.operations.pruneEverySeconds), [&] { return stopping_; });
    }
}

}  // namespace server
