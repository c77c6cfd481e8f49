/*
 * Runs replay jobs on a fixed set of worker processes, with one thread for each. Replay queues a
 * Job and sleeps on its condition variable; a WorkerLoop thread takes the job, has its Worker talk
 * to the process and stores the outcome. mutex_ guards the queue, idle_, stopping_ and the
 * progress flags of the jobs. A job ends as Answered, as Failed when the worker broke the
 * conversation, or as Busy when no worker took it.
 */
#include "server/replay/replay_pool.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "server/replay/replay_process.h"

namespace server {

// Shared by the caller in Replay and the worker thread. recording and track are set before the job
// is queued and only read afterwards, so Run may use them without the mutex; the other fields
// change under it.
struct ReplayPool::Job {
    std::string recording;
    bool track = false;
    bool started = false;
    bool done = false;
    ReplayOutcome outcome;
    std::condition_variable finished;
};

// One worker process and what it needs to run jobs on it.
class ReplayPool::Worker {
public:
    Worker(const Options& options, int stopFd) : options_(options) { process_.SetStopDescriptor(stopFd); }

    // One deadline covers the whole job, from taking it to the last byte of the track; time spent
    // in the queue does not count.
    ReplayOutcome Run(const Job& job) {
        ReplayOutcome outcome;
        const auto deadline = std::chrono::steady_clock::now() + options_.timeout;
        // Bytes left from the last answer mean the worker is out of step with its jobs.
        if (process_.running() && process_.hasUnread()) process_.Kill();
        // A worker that died since its last job (killed from outside, say) is replaced before this one.
        if (process_.running()) (void)process_.Exited();
        // The process is started by the first job that needs it, not by the constructor, and again
        // after a Fail.
        if (!process_.running()) {
            if (auto error = process_.Spawn(options_.program, options_.args)) return Fail(outcome, "cannot start " + *error);
        }
        if (!process_.Write(ReplayJobLine(job.recording.size(), job.track), deadline) ||
            !process_.Write(job.recording, deadline))
            return Fail(outcome, "did not take its job in time");
        const auto line = process_.ReadLine(ReplayAnswer::kMaxLine, deadline);
        if (!line) return Fail(outcome, "gave no answer in time");
        const auto answer = ReadReplayAnswer(*line);
        if (!answer) return Fail(outcome, "answered something that is not an answer");
        outcome.answer = *answer;
        // An error answer has no track after it. It still counts as Answered below, and the
        // process is kept for the next job.
        if (answer->kind == ReplayAnswer::Kind::Ok && job.track) {
            const auto trackLine = process_.ReadLine(ReplayAnswer::kMaxLine, deadline);
            const auto bytes = trackLine ? ReadTrackLine(*trackLine) : std::nullopt;
            if (!bytes) return Fail(outcome, "sent no track");
            // A track over the cap is read past (the worker stays in step) unless it is absurd.
            if (*bytes > kMaxTrackRead) return Fail(outcome, "announced a track of " + std::to_string(*bytes) + " bytes");
            // Over maxTrackBytes the bytes are read without being kept, and the outcome carries
            // the flag in place of the track.
            outcome.trackTooLarge = *bytes > options_.maxTrackBytes;
            if (!process_.ReadBytes(*bytes, outcome.trackTooLarge ? nullptr : &outcome.track, deadline))
                return Fail(outcome, "sent less track than it announced");
        }
        outcome.status = ReplayOutcome::Status::Answered;
        return outcome;
    }

    void Stop() { process_.Kill(); }
    int pid() const { return process_.pid(); }

private:
    // 64 shifted by 20 bits is 67108864 bytes, the most that is read past to keep a worker.
    static constexpr std::size_t kMaxTrackRead = 64u << 20;

    ReplayOutcome& Fail(ReplayOutcome& outcome, std::string problem) {
        process_.Kill();  // a fresh worker for the next job
        // Drops what was already filled in, such as an answer whose track then failed, so a Failed
        // outcome carries nothing but its problem.
        outcome = ReplayOutcome{};
        outcome.status = ReplayOutcome::Status::Failed;
        outcome.problem = "the replay worker " + std::move(problem);
        return outcome;
    }

    // The pool's own options, not a copy: they must stay in place as long as the worker.
    const Options& options_;
    ReplayProcess process_;
};

ReplayPool::ReplayPool(Options options) : options_(std::move(options)) {
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) throw std::runtime_error("cannot make the replay pool's stop descriptor");
    // At least one worker, since a job in a pool without threads could only time out.
    const int count = std::max(1, options_.workers);
    for (int i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>(options_, stopFd_));
    idle_ = count;
    // Threads start after all workers exist and idle_ is set, because they use both the mutex and
    // idle_ from their first job on.
    for (auto& worker : workers_) threads_.emplace_back([this, w = worker.get()] { WorkerLoop(*w); });
}

ReplayPool::~ReplayPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs still queued are ended here, since the loops leave without taking another and their
        // callers would wait for nothing.
        for (auto& job : waiting_) {
            job->outcome.status = ReplayOutcome::Status::Busy;
            job->outcome.problem = "the server is stopping";
            job->done = true;
            job->finished.notify_all();
        }
        waiting_.clear();
    }
    // An eventfd takes an 8-byte count. Nothing in the pool reads it back, so it stays readable
    // for every process that was given the descriptor.
    const std::uint64_t one = 1;
    (void)!::write(stopFd_, &one, sizeof one);
    wake_.notify_all();
    // Joined before the descriptor is closed, so no worker is left using its number.
    for (std::thread& thread : threads_) thread.join();
    ::close(stopFd_);
}

ReplayOutcome ReplayPool::Replay(std::string recording, bool track) {
    auto job = std::make_shared<Job>();
    job->recording = std::move(recording);
    job->track = track;
    std::unique_lock lock(mutex_);
    ReplayOutcome busy;
    busy.status = ReplayOutcome::Status::Busy;
    if (stopping_) return busy.problem = "the server is stopping", busy;
    // A job just queued sits in waiting_ until a thread wakes, so idle workers add to the room:
    // with a queue of 4 and 2 idle workers 6 jobs may wait, with both busy 4.
    if (static_cast<int>(waiting_.size()) >= options_.queue + idle_)
        return busy.problem = "the replay queue is full", busy;
    waiting_.push_back(job);
    wake_.notify_one();
    // A worker must take the job within the time-out; once taken, the worker ends it by its own deadline.
    if (!job->finished.wait_for(lock, options_.timeout, [&] { return job->started || job->done; })) {
        // The job is still in the queue: leaving it sets started or done under the same mutex, and
        // neither was seen.
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), job));
        return busy.problem = "no replay worker was free in time", busy;
    }
    // No time limit here, as the worker is already on the job and its outcome must be waited for.
    job->finished.wait(lock, [&] { return job->done; });
    return std::move(job->outcome);
}

std::vector<int> ReplayPool::WorkerIds() const {
    std::lock_guard lock(mutex_);
    std::vector<int> ids;
    for (const auto& worker : workers_)
        if (worker->pid() > 0) ids.push_back(worker->pid());
    return ids;
}

void ReplayPool::WorkerLoop(Worker& worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        // Tested before the queue, so a stopping pool starts no further job.
        if (stopping_) break;
        std::shared_ptr<Job> job = waiting_.front();
        waiting_.pop_front();
        job->started = true;
        // Changed in the same locked step as the queue, so the sum Replay compares with stays
        // right.
        --idle_;
        job->finished.notify_all();
        // Unlocked for the run, so other workers can take jobs and callers can queue them.
        lock.unlock();
        ReplayOutcome outcome = worker.Run(*job);
        lock.lock();
        ++idle_;
        job->outcome = std::move(outcome);
        job->done = true;
        job->finished.notify_all();
    }
    lock.unlock();
    // The process is ended by the thread that ran it, after its last job.
    worker.Stop();
}

}  // namespace server
