/*
 * Starts a child program with posix_spawn, talks to it over two socket pairs and ends it with
 * SIGKILL. Spawn sets the process id and the two descriptors; Write sends through one, while
 * ReadLine and ReadBytes take from a buffer that Fill tops up from the other. Both directions
 * block only in Wait, which applies the deadline and the stop descriptor. Kill puts the object
 * back to its empty state, so Spawn can be called again.
 */
#include "server/replay/replay_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace server {
namespace {

void CloseDescriptor(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// A connected pair of stream sockets, both close-on-exec: writes with MSG_NOSIGNAL never raise SIGPIPE
// when the child has gone.
bool SocketPair(int fds[2]) { return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0; }

}  // namespace

std::optional<std::string> ReplayProcess::Spawn(const std::filesystem::path& program,
                                                const std::vector<std::string>& args) {
    // Ends an earlier child first; overwriting its id and descriptors would leak them and leave it
    // unreaped.
    Kill();
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (!SocketPair(in)) return std::string("socketpair: ") + std::strerror(errno);
    if (!SocketPair(out)) {
        ::close(in[0]);
        ::close(in[1]);
        return std::string("socketpair: ") + std::strerror(errno);
    }
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of `words`, so they are taken only once that vector has
    // stopped growing.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copies; everything else of the server closes at exec.
    posix_spawn_file_actions_adddup2(&actions, in[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // File actions run in the order added: the two ends already sit at 0 and 1 when everything
    // from 3 up is closed. Standard error stays shared with the server.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The server blocks its stop signals and ignores SIGPIPE in every thread; the child starts with the
    // defaults, in its own process group (a terminal's Ctrl-C stops the server, which then ends it).
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 means a new group numbered like the child itself, which the kill of -pid_ in Kill
    // relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    // The error is the return value, not errno. The child's ends are closed next in either case:
    // while the server held out[1] open, a dead child would never show as end of output.
    const int error = ::posix_spawn(&pid, words.front().c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[1]);
    ::close(out[1]);
    if (error != 0) {
        ::close(in[0]);
        ::close(out[0]);
        return program.string() + ": " + std::strerror(error);
    }
    // Both ends become non-blocking, so a send or read that finds nothing to do returns EAGAIN
    // instead of waiting past the deadline.
    pid_ = pid;
    input_ = in[0];
    output_ = out[0];
    ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
    ::fcntl(output_, F_SETFL, ::fcntl(output_, F_GETFL) | O_NONBLOCK);
    buffer_.clear();
    return std::nullopt;
}

void ReplayProcess::Kill() {
    CloseDescriptor(input_);
    CloseDescriptor(output_);
    buffer_.clear();
    // With pid_ at -1 the second kill below would signal every process the server may signal.
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);  // its group: whatever it started goes with it
    ::kill(pid_, SIGKILL);
    // Until it is reaped the child keeps its number, so that number cannot pass to another process
    // before pid_ is cleared.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

bool ReplayProcess::Exited() {
    if (pid_ <= 0) return true;
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped, so its number still holds when Kill signals the group.
    // With WNOHANG, si_pid stays 0 while the child runs.
    if (::waitid(P_PID, static_cast<id_t>(pid_.load()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
        return false;
    Kill();  // reaps it, and ends anything it left in its group
    return true;
}

bool ReplayProcess::Wait(int fd, short events, Deadline deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd fds[2] = {{fd, events, 0}, {stopFd_, POLLIN, 0}};
        // Polls at most 1000 ms a round, which also keeps the cast in range: 2500 ms left polls
        // 1000 and loops, 300 left polls 301. The extra 1 covers the fraction the cast above cut
        // off.
        const int ready = ::poll(fds, stopFd_ >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count() + 1, 1000)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        // Stop is tested first, so it wins even when the child has data ready.
        if (stopFd_ >= 0 && (fds[1].revents & POLLIN)) return false;
        // A hang-up or error counts as ready: the send or read that follows then reports it at
        // once.
        if (fds[0].revents & (events | POLLHUP | POLLERR)) return true;
    }
}

bool ReplayProcess::Write(std::string_view bytes, Deadline deadline) {
    while (!bytes.empty()) {
        if (input_ < 0 || !Wait(input_, POLLOUT, deadline)) return false;
        const ssize_t sent = ::send(input_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (sent <= 0) return false;
        // A send may take only part of the bytes; the rest goes in the next round under the same
        // deadline.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool ReplayProcess::Fill(Deadline deadline) {
    char chunk[16384];
    for (;;) {
        if (output_ < 0 || !Wait(output_, POLLIN, deadline)) return false;
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        // Zero bytes means the child closed its output.
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
}

std::optional<std::string> ReplayProcess::ReadLine(std::size_t maxLine, Deadline deadline) {
    for (;;) {
        const std::size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            // The newline's position is the line's length: with maxLine 5, "hello" passes and
            // "hello!" is refused. A refused line stays in the buffer, so hasUnread remains true.
            if (newline > maxLine) return std::nullopt;
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        if (buffer_.size() > maxLine || !Fill(deadline)) return std::nullopt;
    }
}

bool ReplayProcess::ReadBytes(std::size_t count, std::string* out, Deadline deadline) {
    while (count > 0) {
        // Buffered bytes go first, since an earlier ReadLine may have read past its newline. On
        // failure `out` may already hold a part.
        if (buffer_.empty() && !Fill(deadline)) return false;
        const std::size_t take = std::min(count, buffer_.size());
        if (out) out->append(buffer_, 0, take);
        buffer_.erase(0, take);
        count -= take;
    }
    return true;
}

}  // namespace server
