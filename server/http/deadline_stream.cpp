/*
 * Gives the HTTP library a stream that seems to block, over a socket that is only tried. Receive
 * and Transmit make one attempt each; on -2 the caller waits in WaitFor and tries again until a
 * deadline passes. Output gathers in pending_ and leaves in Flush, which is also called before
 * input is taken from the socket, so a peer is not left waiting for words still held here. failed_
 * is never reset, so the owner can judge after the request whether the connection can be used
 * again.
 */
#include "server/http/deadline_stream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace server {
namespace {

// A wait is cut into slices so a stop of the server is noticed soon.
constexpr auto kSlice = std::chrono::milliseconds(100);

}  // namespace

// When the call fails, or the family is neither IPv4 nor IPv6, ip is empty and port is -1.
void SocketAddress(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int rc = peer ? ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length)
                        : ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ip.clear();
    port = -1;
    if (rc != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

DeadlineStream::DeadlineStream(int fd, std::string head, Clock::time_point readDeadline, std::size_t bodyBudget,
                               Clock::duration writeTime, const std::atomic<bool>& stopping, SSL* tls)
    : fd_(fd),
      head_(std::move(head)),
      readDeadline_(readDeadline),
      bodyBudget_(bodyBudget),
      writeTime_(writeTime),
      stopping_(stopping),
      tls_(tls) {}

ssize_t DeadlineStream::Receive(char* ptr, size_t size, short& events) {
    events = POLLIN;
    if (tls_) {
        // SSL_read takes an int, so the size is capped at 1 << 30; a larger amount takes several
        // calls.
        const int n = SSL_read(tls_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
        if (n > 0) return n;
        const int error = SSL_get_error(tls_, n);
        if (error == SSL_ERROR_WANT_READ) return -2;
        // TLS may have to send before it can go on reading. Waiting for input here could then last
        // until the deadline, so the caller is told to wait for POLLOUT.
        if (error == SSL_ERROR_WANT_WRITE) {
            events = POLLOUT;
            return -2;
        }
        // Only the peer's TLS closing message counts as an orderly end.
        return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
    }
    const ssize_t n = ::recv(fd_, ptr, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return -2;
    return n;
}

ssize_t DeadlineStream::Transmit(const char* ptr, size_t size, short& events) {
    events = POLLOUT;
    if (tls_) {
        const int n = SSL_write(tls_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
        if (n > 0) return n;
        const int error = SSL_get_error(tls_, n);
        if (error == SSL_ERROR_WANT_WRITE) return -2;
        if (error == SSL_ERROR_WANT_READ) {
            events = POLLIN;
            return -2;
        }
        return -1;
    }
    const ssize_t n = ::send(fd_, ptr, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return -2;
    return n;
}

bool DeadlineStream::WaitFor(short events, Clock::time_point deadline) const {
    while (true) {
        // A stop ends waits for input only; a reply under way may go on until its own deadline.
        if (events == POLLIN && stopping_.load()) break;
        const auto now = Clock::now();
        if (now >= deadline) break;
        const auto wait = std::min<Clock::duration>(deadline - now, kSlice);
        pollfd p{fd_, events, 0};
        // Rounded up, since 0.4 ms cut to 0 would make poll return at once and the loop spin. With
        // 250 ms left the waits are about 100, 100 and 50 ms.
        const int rc = ::poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        if (rc > 0) return true;  // ready, or an error the next call reports
        if (rc < 0 && errno != EINTR) break;
    }
    failed_ = true;
    return false;
}

bool DeadlineStream::is_readable() const {
    // A wait for the body sends what was written before it (an interim "100 Continue"); the stream itself
    // is never const, only this override of the library's interface.
    if (headRead_ >= head_.size() && !pending_.empty() && !const_cast<DeadlineStream*>(this)->Flush()) return false;
    // Head bytes and bytes already decrypted inside the TLS session are asked about first: poll
    // sees just the socket and would wait although they are there.
    return headRead_ < head_.size() || (tls_ && SSL_pending(tls_) > 0) || WaitFor(POLLIN, readDeadline_);
}

bool DeadlineStream::is_writable() const {
    // A timeout of 0 asks for the state now; the waiting for output is done in Flush.
    pollfd p{fd_, POLLOUT, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) == 0;
}

ssize_t DeadlineStream::read(char* ptr, size_t size) {
    // The head is handed out by itself and does not count towards the body budget. With 100 of its
    // bytes left, a read of 4096 returns 100.
    if (headRead_ < head_.size()) {
        const std::size_t n = std::min(size, head_.size() - headRead_);
        std::memcpy(ptr, head_.data() + headRead_, n);
        headRead_ += n;
        return static_cast<ssize_t>(n);
    }
    if (!pending_.empty() && !Flush()) return -1;
    // A body that fills the budget exactly is still read whole, because reads are cut to what
    // remains; it is the next call asking for more that marks the overrun.
    if (bodyRead_ >= bodyBudget_) {
        overBudget_ = true;
        failed_ = true;
        return -1;
    }
    size = std::min(size, bodyBudget_ - bodyRead_);
    while (true) {
        short events = POLLIN;
        const ssize_t n = Receive(ptr, size, events);
        if (n > 0) {
            bodyRead_ += static_cast<std::size_t>(n);
            return n;
        }
        if (n == -2) {
            if (!WaitFor(events, readDeadline_)) return -1;
            continue;
        }
        // n is 0 or -1 here. An orderly close sets failed_ too, as this connection can bring
        // nothing more.
        failed_ = true;
        return n;  // 0: the peer closed
    }
}

ssize_t DeadlineStream::write(const char* ptr, size_t size) {
    // Nothing is sent yet, so the full size is always reported; a failure to send shows in Flush.
    pending_.append(ptr, size);
    return static_cast<ssize_t>(size);
}

bool DeadlineStream::Flush() {
    // One deadline for the whole reply, from its first byte.
    if (!pending_.empty() && writeDeadline_ == Clock::time_point{}) writeDeadline_ = Clock::now() + writeTime_;
    std::size_t written = 0;
    bool sent = true;
    while (sent && written < pending_.size()) {
        short events = POLLOUT;
        // pending_ does not change during the loop, so an SSL_write repeated after -2 gets the
        // same bytes, as OpenSSL requires.
        const ssize_t n = Transmit(pending_.data() + written, pending_.size() - written, events);
        if (n > 0) written += static_cast<std::size_t>(n);
        else if (n != -2 || !WaitFor(events, writeDeadline_)) sent = false;
    }
    if (!sent) failed_ = true;
    // Cleared after a failure too, so that a later Flush does not send the same beginning twice.
    pending_.clear();
    return sent;
}

void DeadlineStream::get_remote_ip_and_port(std::string& ip, int& port) const { SocketAddress(fd_, true, ip, port); }

void DeadlineStream::get_local_ip_and_port(std::string& ip, int& port) const { SocketAddress(fd_, false, ip, port); }

}  // namespace server
