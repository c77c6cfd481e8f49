// A plain TCP connection to the test server for requests the HTTP client library will not send (a head a
// byte at a time, a huge chunked body, hand-written headers), and a reader that counts a reply's bytes
// without keeping them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

class RawConnection {
public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Close();
    }
    ~RawConnection() { Close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool open() const { return fd_ >= 0; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // False once the server has closed the connection (or the wait for room ran out).
    bool Send(std::string_view bytes, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!bytes.empty() && fd_ >= 0) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 50) <= 0) {
                if (std::chrono::steady_clock::now() > deadline) return false;
                continue;
            }
            const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return fd_ >= 0;
    }

    struct Reply {
        int status = 0;          // 0: nothing that reads as a reply
        std::string start;       // the first bytes (head and the start of the body)
        std::size_t bytes = 0;   // everything received
        bool closed = false;     // the server closed the connection
    };
    // Reads until the server closes, `expectBytes` arrived, or `wait` passed; keeps only the start.
    Reply Read(std::chrono::milliseconds wait, std::size_t expectBytes = SIZE_MAX) {
        Reply reply;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        char buffer[65536];
        while (fd_ >= 0 && reply.bytes < expectBytes && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                reply.closed = true;
                break;
            }
            reply.bytes += static_cast<std::size_t>(n);
            if (reply.start.size() < 4096) reply.start.append(buffer, static_cast<std::size_t>(std::min<ssize_t>(n, 4096)));
        }
        if (reply.start.starts_with("HTTP/1.1 ") && reply.start.size() >= 12) reply.status = std::stoi(reply.start.substr(9, 3));
        return reply;
    }
    // One whole reply with a Content-Length: its head, then as many bytes as that says (the start keeps them
    // while they fit).
    Reply ReadWhole(std::chrono::milliseconds wait) {
        Reply reply = Read(wait, 1);
        while (!reply.closed && reply.start.find("\r\n\r\n") == std::string::npos && reply.bytes < 65536) {
            const Reply more = Read(wait, 1);
            if (more.bytes == 0) break;
            reply.start += more.start;
            reply.bytes += more.bytes;
            reply.closed = more.closed;
        }
        const auto end = reply.start.find("\r\n\r\n");
        if (end == std::string::npos || reply.closed) return reply;
        const std::size_t expected = end + 4 + ContentLength(reply.start);
        if (reply.bytes < expected) {
            const Reply rest = Read(wait, expected - reply.bytes);
            if (reply.start.size() < 4096) reply.start += rest.start.substr(0, 4096 - reply.start.size());
            reply.bytes += rest.bytes;
            reply.closed = rest.closed;
        }
        return reply;
    }
    // The Content-Length of a reply head, or none.
    static std::size_t ContentLength(const std::string& start) {
        const auto at = start.find("Content-Length: ");
        return at == std::string::npos ? 0 : std::stoul(start.substr(at + 16));
    }

private:
    int fd_ = -1;
};

}  // namespace test_support
