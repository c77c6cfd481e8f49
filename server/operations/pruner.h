// Prunes what grows without end (e-mail codes, wrong-password counters, upload digests, run texts, expired
// sessions, accounts made and never played) once at start and then every operations.pruneEverySeconds,
// on a thread of its own; each pass is one transaction, and what it removed is logged.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "server/server_config.h"
#include "server/store/store.h"

namespace server {

class Pruner {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970

    Pruner(const ServerConfig& config, Store& store, Clock clock = {});
    ~Pruner();  // ends the thread (a pass in progress finishes first)
    Pruner(const Pruner&) = delete;
    Pruner& operator=(const Pruner&) = delete;

    // One pass now, on the calling thread.
    PruneCounts PruneOnce();
    // The cutoffs of a pass at `now`.
    static PruneCutoffs CutoffsAt(const ServerConfig& config, std::int64_t now);

private:
    void Run();

    const ServerConfig& config_;
    Store& store_;
    Clock clock_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
