// Where accepted connections wait until their request head has arrived whole. One thread watches every
// waiting socket (epoll) and peeks at what has come, so a client that sends nothing, or its head a byte at a
// time, costs a table entry and never a worker; a connection whose head does not arrive in time is closed,
// and when as many connections are held as allowed (waiting, queued and served together) a new one is
// refused with 503 at once. Complete heads go to a fixed pool of workers; a kept-alive connection comes back
// to the room after its reply.
//
//   ConnectionRoom room(limits, serve);  // serve(fd, head): answers one request, says what comes after
//   room.Admit(fd);                      // from the accepting thread; the room owns fd from here on
//   room.Stop();                         // closes the waiting connections, lets requests in progress end
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

class ConnectionRoom {
public:
    using Clock = std::chrono::steady_clock;
    // What becomes of a connection after its request: kept for the next one, closed, or closed once the
    // rest of what the client sends has been read and dropped (so a refusal sent before its body was read
    // reaches the client instead of being lost to a reset).
    enum class After { Keep, Close, Drain };
    using Serve = std::function<After(int fd, std::string head)>;

    struct Limits {
        int maxConnections = 256;
        Clock::duration headTime = std::chrono::seconds(10);  // from the connection's start to its whole head
        Clock::duration idleTime = std::chrono::seconds(5);   // a kept-alive connection's wait for the next head
        Clock::duration drainTime = std::chrono::seconds(2);  // reading what follows a refusal, at most
        int workers = 8;
        std::size_t maxHeadBytes = 16384;
        // False over TLS, where the room cannot read the head: a connection goes to a worker once its
        // first bytes arrive, and the worker reads the rest under the header deadline.
        bool waitForHead = true;
    };

    ConnectionRoom(Limits limits, Serve serve);
    ~ConnectionRoom();
    ConnectionRoom(const ConnectionRoom&) = delete;
    ConnectionRoom& operator=(const ConnectionRoom&) = delete;

    void Admit(int fd);
    void Stop();

    // Set once Stop begins; a request's reads end when they see it.
    const std::atomic<bool>& stopping() const { return stopping_; }
    // Connections held now (waiting, queued and served) and those being served.
    int held() const { return held_.load(); }
    int busy() const { return busy_.load(); }
    // Connections refused so far: the room was full (503), the head came too late (408) or too long (431).
    struct Refusals {
        std::uint64_t full = 0, late = 0, tooLong = 0;
    };
    Refusals refusals() const { return {refusedFull_.load(), refusedLate_.load(), refusedTooLong_.load()}; }

private:
    struct Ready {
        int fd;
        std::string head;
    };

    // Adds a connection to the waiting ones. `idle`: kept alive after a reply, so its time running out closes
    // it without a word (a 408 there would read as the reply to the client's next request on it).
    void Watch(int fd, Clock::duration wait, bool draining = false, bool idle = false);
    void WatchLoop();
    void Examine(int fd);  // on the watching thread: peek, and hand over a complete head
    void ExpireWaiting(Clock::time_point now);
    void WorkLoop();
    void Release(int fd);  // closes a connection the room held
    void Refuse(int fd, int status);

    Limits limits_;
    Serve serve_;
    int epoll_ = -1;
    int wake_ = -1;  // an eventfd that ends the watching thread's wait

    std::mutex mutex_;
    std::condition_variable readyChanged_;
    struct Waiting {
        Clock::time_point deadline;  // when its head must be complete (draining: when it is closed anyway)
        bool draining = false;
        bool idle = false;  // kept alive between requests
    };
    std::unordered_map<int, Waiting> waiting_;
    std::deque<Ready> ready_;
    std::atomic<int> held_{0};
    std::atomic<int> busy_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> refusedFull_{0}, refusedLate_{0}, refusedTooLong_{0};
    std::vector<char> peekBuffer_;  // the watching thread's

    std::thread watcher_;
    std::vector<std::thread> workers_;
};

}  // namespace server
