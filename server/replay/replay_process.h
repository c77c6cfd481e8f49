// One child process of the replay program, spoken to over its standard input and output. Spawned without
// a shell (posix_spawn of the program's path, its arguments as given), in a process group of its own,
// with default signals and nothing of the server open in it but the two ends it talks on. Every wait has
// a deadline and also ends when the stop descriptor becomes readable (the server is shutting down).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class ReplayProcess {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    ReplayProcess() = default;
    ~ReplayProcess() { Kill(); }
    ReplayProcess(const ReplayProcess&) = delete;
    ReplayProcess& operator=(const ReplayProcess&) = delete;

    // Starts the program; the reason when it cannot be started. A worker told its parent (--parent) ends
    // when the calling thread ends, so the thread that spawns it must outlive it (a pool's own thread).
    std::optional<std::string> Spawn(const std::filesystem::path& program, const std::vector<std::string>& args);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Ends the child at once (SIGKILL to its group) and reaps it.
    void Kill();
    // True (and the child reaped) when it has exited.
    bool Exited();

    // The stop descriptor polled beside the child's (-1: none).
    void SetStopDescriptor(int fd) { stopFd_ = fd; }

    // False when the bytes could not all be written by the deadline (the child closed its input, died,
    // or does not read).
    bool Write(std::string_view bytes, Deadline deadline);
    // The next line (without "\n") of at most `maxLine` bytes; none at the deadline, at the end of the
    // child's output or for a longer line.
    std::optional<std::string> ReadLine(std::size_t maxLine, Deadline deadline);
    // Exactly `count` bytes (appended to `out` unless it is null); false as ReadLine.
    bool ReadBytes(std::size_t count, std::string* out, Deadline deadline);
    // Bytes the child wrote that no read has taken: an answer out of step with its job.
    bool hasUnread() const { return !buffer_.empty(); }

private:
    // Waits until the descriptor is ready for `events`; false at the deadline, on stop or on an error.
    bool Wait(int fd, short events, Deadline deadline);
    // Reads what is there into the buffer; false at the deadline, the end of output or an error.
    bool Fill(Deadline deadline);

    std::atomic<pid_t> pid_{-1};  // read by other threads (the pool's list of workers)
    int input_ = -1;   // the child's standard input (we write)
    int output_ = -1;  // the child's standard output (we read)
    int stopFd_ = -1;
    std::string buffer_;
};

}  // namespace server
