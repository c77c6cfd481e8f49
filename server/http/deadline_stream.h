// The stream one request is served over: its head comes from memory (the connection room read it whole
// before a worker took the connection); its body is read from the socket under one deadline for the whole
// body and a byte budget, whatever the transfer encoding; the reply is written under its own deadline.
// A stop of the server ends a read at once. Nothing is read past what the request needs, so a kept-alive
// connection goes back to the room with the next request untouched. Over TLS the head is not read ahead
// (the room cannot peek into it): everything comes through the TLS session, under the same deadline and
// a budget that takes the head in as well. What the reply writes is held until Flush (or the next read
// from the socket), so head and body leave in one write instead of meeting the peer's delayed ACK.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace server {

class DeadlineStream : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // `tls`: the connection's TLS session after its handshake (its socket non-blocking), or null.
    DeadlineStream(int fd, std::string head, Clock::time_point readDeadline, std::size_t bodyBudget,
                   Clock::duration writeTime, const std::atomic<bool>& stopping, SSL* tls = nullptr);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return fd_; }

    // Sends what the reply has written so far; false when it could not all leave in time (or the peer left).
    bool Flush();

    bool overBudget() const { return overBudget_; }  // the body was longer than the budget
    bool failed() const { return failed_; }          // a deadline passed, the peer left or the server stops

private:
    // Waits until the socket is ready for `events` (POLLIN/POLLOUT) or `deadline`; false when it is not.
    bool WaitFor(short events, Clock::time_point deadline) const;
    // One read or write of the socket or the TLS session: bytes moved, 0 when the peer closed, -1 on an
    // error, or -2 with `events` set to what to wait for before trying again.
    ssize_t Receive(char* ptr, size_t size, short& events);
    ssize_t Transmit(const char* ptr, size_t size, short& events);

    int fd_;
    std::string head_;
    std::size_t headRead_ = 0;
    Clock::time_point readDeadline_;
    std::size_t bodyBudget_;
    std::size_t bodyRead_ = 0;
    Clock::duration writeTime_;
    Clock::time_point writeDeadline_{};
    std::string pending_;  // written, not yet sent
    const std::atomic<bool>& stopping_;
    SSL* tls_;
    bool overBudget_ = false;
    mutable bool failed_ = false;
};

// The peer's or the socket's own address as text, and its port.
void SocketAddress(int fd, bool peer, std::string& ip, int& port);

}  // namespace server
