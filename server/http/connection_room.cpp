/*
 * Moves connections from waiting_, which the watcher thread looks after, to ready_, from which
 * workers take them and call serve_; the answer sends a connection back to waiting_ or closes it.
 * mutex_ guards both containers but is not held while serve_ runs. held_ counts a connection from
 * Admit until its close, through all these moves, so a path that closes one must also lower the
 * count. Stop sets stopping_, then joins the watcher and after it the workers.
 */
#include "server/http/connection_room.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>

#include "server/http/request_head.h"

namespace server {
namespace {

constexpr int kTickMs = 100;  // how often deadlines are checked

std::string_view ReasonOf(int status) {
    switch (status) {
        case 408: return "Request Timeout";
        case 431: return "Request Header Fields Too Large";
        default: return "Service Unavailable";
    }
}

}  // namespace

// The peek buffer is one byte larger than the longest head allowed, so the scan can be given proof
// that a head runs past the limit: with 16384 allowed, up to 16385 bytes are peeked.
ConnectionRoom::ConnectionRoom(Limits limits, Serve serve)
    : limits_(limits), serve_(std::move(serve)), peekBuffer_(limits.maxHeadBytes + 1) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot watch connections (epoll)");
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    // The threads start last, because their loops use the descriptors and the buffer right away.
    watcher_ = std::thread([this] { WatchLoop(); });
    for (int i = 0; i < limits_.workers; ++i) workers_.emplace_back([this] { WorkLoop(); });
}

ConnectionRoom::~ConnectionRoom() {
    Stop();
    ::close(epoll_);
    ::close(wake_);
}

void ConnectionRoom::Admit(int fd) {
    if (stopping_.load()) {
        ::close(fd);
        return;
    }
    // fetch_add returns the count before this connection. With a limit of 256, the 256th sees 255
    // and stays, while the 257th sees 256, is taken off again and gets the 503. Adding and testing
    // in one step keeps two callers from sharing the last place.
    if (held_.fetch_add(1) >= limits_.maxConnections) {
        held_.fetch_sub(1);
        Refuse(fd, 503);
        return;
    }
    Watch(fd, limits_.headTime);
}

void ConnectionRoom::Watch(int fd, Clock::duration wait, bool draining, bool idle) {
    if (draining) ::shutdown(fd, SHUT_WR);  // the reply is complete
    {
        std::lock_guard lock(mutex_);
        // The entry must exist before epoll knows the socket: an event may come at once, Examine
        // ignores a descriptor without an entry, and an edge that was ignored is not reported
        // again.
        waiting_[fd] = Waiting{Clock::now() + wait, draining, idle};
    }
    // Edge-triggered: peeking leaves the bytes in the socket, so only new bytes wake the watcher again. Adding
    // a socket that already holds bytes reports it at once.
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = fd;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
        {
            // The entry goes before the close, because a closed descriptor's number can be given
            // to the next connection, whose entry would then be the one erased.
            std::lock_guard lock(mutex_);
            waiting_.erase(fd);
        }
        Release(fd);
    }
}

void ConnectionRoom::WatchLoop() {
    epoll_event events[64];
    while (!stopping_.load()) {
        // Returns after a tick even when no socket has news, so deadlines are still checked. On an
        // interrupted wait n is -1 and the loop below does nothing.
        const int n = ::epoll_wait(epoll_, events, 64, kTickMs);
        for (int i = 0; i < n; ++i) {
            // Nothing reads the eventfd: Stop writes it after setting stopping_, and the loop
            // condition ends the loop.
            if (events[i].data.fd == wake_) continue;
            Examine(events[i].data.fd);
        }
        ExpireWaiting(Clock::now());
    }
    // Connections still waiting are closed without a reply. Those in ready_ are left to the
    // workers.
    std::lock_guard lock(mutex_);
    for (const auto& [fd, entry] : waiting_) {
        ::close(fd);
        held_.fetch_sub(1);
    }
    waiting_.clear();
}

void ConnectionRoom::Examine(int fd) {
    bool draining = false;
    {
        std::lock_guard lock(mutex_);
        const auto it = waiting_.find(fd);
        if (it == waiting_.end()) return;  // handed over or closed already
        draining = it->second.draining;
    }
    // Ends the connection: with a status the peer is told why, with 0 it is closed silently.
    // Refuse closes the socket but leaves held_ to its caller, while Release does both, hence the
    // extra fetch_sub in the first branch.
    const auto drop = [&](int status) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        {
            std::lock_guard lock(mutex_);
            waiting_.erase(fd);
        }
        if (status) {
            held_.fetch_sub(1);
            Refuse(fd, status);
        } else {
            Release(fd);
        }
    };
    if (draining) {
        // Edge-triggered: read until the socket is empty, or the peer is done.
        while (true) {
            const ssize_t n = ::recv(fd, peekBuffer_.data(), peekBuffer_.size(), MSG_DONTWAIT);
            if (n > 0) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n < 0 && errno == EINTR) continue;
            return drop(0);
        }
    }
    const ssize_t n = ::recv(fd, peekBuffer_.data(), peekBuffer_.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (n <= 0) return drop(0);  // the peer left
    RequestHead head = RequestHead::Scan(std::string_view(peekBuffer_.data(), static_cast<std::size_t>(n)),
                                         limits_.maxHeadBytes);
    // Over TLS the scan result is replaced by a complete head of length 0: the recv below then
    // asks for no bytes, the encrypted data stays in the socket, and the worker gets an empty
    // head.
    if (!limits_.waitForHead) head = RequestHead{RequestHead::State::Complete, 0};  // nothing is read ahead
    switch (head.state) {
        // The entry keeps its first deadline, so a head sent byte by byte gains no time.
        case RequestHead::State::Incomplete: return;
        case RequestHead::State::TooLarge: return drop(431);
        case RequestHead::State::NotHttp: return drop(0);
        case RequestHead::State::Complete: break;
    }
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
    // The socket has left epoll by now, so bytes arriving while a worker has the connection do not
    // reach the watcher. Watch adds it again after the reply.
    std::string bytes(head.length, '\0');
    // The head is in the socket already (it was peeked): this read takes exactly it and nothing after it.
    if (::recv(fd, bytes.data(), bytes.size(), MSG_DONTWAIT) != static_cast<ssize_t>(bytes.size())) {
        std::lock_guard lock(mutex_);
        waiting_.erase(fd);
        ::close(fd);
        held_.fetch_sub(1);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        waiting_.erase(fd);
        ready_.push_back({fd, std::move(bytes)});
    }
    readyChanged_.notify_one();
}

void ConnectionRoom::ExpireWaiting(Clock::time_point now) {
    std::vector<std::pair<int, bool>> late;  // fd, closed without a word (draining or idle)
    {
        std::lock_guard lock(mutex_);
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (it->second.deadline <= now) {
                late.emplace_back(it->first, it->second.draining || it->second.idle);
                it = waiting_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The entries are already gone, and the sends and closes run without the lock, so other
    // threads need not wait for them. A new connection silent for headTime gets a 408; a
    // kept-alive one silent for idleTime is just closed.
    for (const auto& [fd, quietly] : late) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        if (quietly) {
            Release(fd);
        } else {
            held_.fetch_sub(1);
            Refuse(fd, 408);
        }
    }
}

void ConnectionRoom::WorkLoop() {
    while (true) {
        Ready job;
        {
            std::unique_lock lock(mutex_);
            readyChanged_.wait(lock, [&] { return stopping_.load() || !ready_.empty(); });
            // A stop comes before the queue: requests not yet begun are closed unanswered. The
            // first worker to get here empties the queue, and the others find nothing left in it.
            if (stopping_.load()) {
                for (const Ready& left : ready_) Release(left.fd);
                ready_.clear();
                return;
            }
            job = std::move(ready_.front());
            ready_.pop_front();
        }
        busy_.fetch_add(1);
        After after = After::Close;
        try {
            after = serve_(job.fd, std::move(job.head));
        } catch (...) {
            after = After::Close;  // the request's faults are answered inside serve; a connection never outlives one
        }
        busy_.fetch_sub(1);
        // Once Watch has been called the worker must not touch the descriptor: the watcher may
        // already have closed it or queued it for another worker.
        if (stopping_.load() || after == After::Close) Release(job.fd);
        else if (after == After::Keep) Watch(job.fd, limits_.idleTime, false, true);
        else Watch(job.fd, limits_.drainTime, true);
    }
}

void ConnectionRoom::Release(int fd) {
    ::close(fd);
    held_.fetch_sub(1);
}

void ConnectionRoom::Refuse(int fd, int status) {
    (status == 408 ? refusedLate_ : status == 431 ? refusedTooLong_ : refusedFull_).fetch_add(1);
    // A 408 gives the body -408 and a Content-Length of 4.
    const std::string body = "-" + std::to_string(status);
    const std::string reply = "HTTP/1.1 " + std::to_string(status) + " " + std::string(ReasonOf(status)) +
                              "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    // Best effort and never waiting: a peer that does not read simply misses the reason.
    [[maybe_unused]] const ssize_t sent = ::send(fd, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

void ConnectionRoom::Stop() {
    // Only the first call does the work; a second returns at once, even while the first is still
    // joining. serve_ must not call Stop, since its worker would then join itself.
    if (stopping_.exchange(true)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t woke = ::write(wake_, &one, sizeof one);
    readyChanged_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

}  // namespace server
