// A pool of replay workers for one content folder: `workers` processes of the replay program, each doing
// one job at a time, started when the first job comes and kept. A request thread hands its job to the
// pool and waits: at most `timeout` for a worker to take it (a full queue answers at once), then at most
// `timeout` for the job, after which the worker is killed and started again for the next job. A worker
// that dies, answers garbage or answers out of step is killed and started again; its job is answered
// "not checked". The pool's destructor ends every worker.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/replay/replay_answer.h"

namespace server {

// The longest ghost track a pool keeps (a 20-minute run at a sample every 2 frames); a longer one is left
// out and its daily best kept without a ghost.
inline constexpr std::size_t kMaxGhostTrackBytes = 1 << 20;

struct ReplayOutcome {
    enum class Status {
        Answered,  // the worker answered (ok or error): `answer`
        Busy,      // the queue was full, or no worker took the job in time
        Failed,    // the worker died, hung past the time-out, answered garbage, or could not be started
    };
    Status status = Status::Failed;
    ReplayAnswer answer;
    std::string track;          // the ghost track, when asked for and within the size cap
    bool trackTooLarge = false; // asked for, but over the cap: left out
    std::string problem;        // Busy or Failed: why, for the log
};

class ReplayPool {
public:
    struct Options {
        std::filesystem::path program;
        std::vector<std::string> args;  // e.g. --content DIR --max-frames N
        int workers = 1;
        int queue = 16;                 // jobs that may wait beyond the idle workers
        std::chrono::milliseconds timeout{10000};
        std::size_t maxTrackBytes = 262144;
    };

    explicit ReplayPool(Options options);
    ~ReplayPool();
    ReplayPool(const ReplayPool&) = delete;
    ReplayPool& operator=(const ReplayPool&) = delete;

    // Replays one recording on a worker (the caller waits; the replay runs in the worker's process).
    ReplayOutcome Replay(std::string recording, bool track);

    // The process ids of the running workers (tests kill them).
    std::vector<int> WorkerIds() const;

private:
    struct Job;
    class Worker;

    void WorkerLoop(Worker& worker);

    Options options_;
    int stopFd_ = -1;  // an eventfd: readable once the pool stops, so a running job ends at once
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> waiting_;
    int idle_ = 0;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
};

}  // namespace server
