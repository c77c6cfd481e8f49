/*
 * Finds out whether a TCP connection to the server opens by moving one non-blocking connect
 * forward whenever Reachable is called. Reachable polls the running attempt, then starts a new one
 * if none runs and the last answer is too old. Start resolves names when due, Connect walks the
 * address list, and Finish records the answer with its time. No thread or timer is involved, so a
 * probe advances only during queries. An open fd_ means an attempt is in progress; nothing is
 * locked, so calls on one object must not overlap.
 */
#include "engine/platform/reachability_probe.h"

#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace engine {

std::optional<HostAndPort> ParseServerRoot(std::string_view root) {
    const std::size_t schemeEnd = root.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return std::nullopt;
    std::string scheme(root.substr(0, schemeEnd));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });

    std::string_view authority = root.substr(schemeEnd + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);

    std::string_view host, port;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return std::nullopt;
            port = rest.substr(1);
        }
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
            // A second colon outside brackets means a bare IPv6 address, where host and port
            // cannot be told apart.
            if (port.find(':') != std::string_view::npos) return std::nullopt;
        }
    }
    if (host.empty()) return std::nullopt;
    if (port.empty()) {
        if (scheme == "http") port = "80";
        else if (scheme == "https") port = "443";
        else return std::nullopt;
    }
    // Five digits at most keep stoi from overflowing; 99999 passes here and fails the range check
    // below.
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return std::nullopt;
    // Printing the number again drops leading zeros: "00080" becomes "80".
    return HostAndPort{std::string(host), std::to_string(number)};
}

ReachabilityProbe::ReachabilityProbe(std::string serverRoot) { SetServerRoot(std::move(serverRoot)); }

ReachabilityProbe::~ReachabilityProbe() { CloseSocket(); }

void ReachabilityProbe::SetServerRoot(std::string serverRoot) {
    CloseSocket();
    target_ = ParseServerRoot(serverRoot);
    addresses_.clear();
    resolvedAt_.reset();
    answeredAt_.reset();
    // Lets the first query for the new root wait again, as there is no earlier answer to give.
    firstWaitDone_ = false;
    reachable_ = false;
}

bool ReachabilityProbe::Reachable() {
    Clock::time_point now = Clock::now();
    Poll(now, 0);
    // Comes after Poll, so an attempt that has just finished is not started over. While a new
    // attempt runs, the previous answer is still returned.
    if (fd_ < 0 && (!answeredAt_ || now - *answeredAt_ >= kCacheFor)) Start(now);
    if (!answeredAt_ && !firstWaitDone_) {
        firstWaitDone_ = true;
        const Clock::time_point deadline = now + kFirstWait;
        while (fd_ >= 0 && !answeredAt_ && now < deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            // The cast cuts a rest below one millisecond to 0, which would make poll return at
            // once and the loop spin; hence at least 1.
            Poll(now, static_cast<int>(std::max<long long>(1, left)));
            now = Clock::now();
        }
    }
    return answeredAt_ && reachable_;
}

void ReachabilityProbe::Poll(Clock::time_point now, int waitMs) {
    if (fd_ < 0) return;
    pollfd entry{fd_, POLLOUT, 0};
    const int ready = ::poll(&entry, 1, waitMs);
    if (ready > 0) {
        int error = 0;
        socklen_t size = sizeof error;
        // Being ready only says that the attempt has ended; SO_ERROR says whether it succeeded.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) {
            Finish(true, now);
            return;
        }
        Connect(addressIndex_ + 1, now);
    } else if (ready == 0 && now - connectStarted_ >= kConnectTimeout) {
        Connect(addressIndex_ + 1, now);
    }
}

void ReachabilityProbe::Start(Clock::time_point now) {
    if (!target_) {
        Finish(false, now);
        return;
    }
    // Names are looked up again after a failure (the address may have moved), but not more often than
    // kResolveInterval: a lookup blocks, and a dead name server would stall every probe.
    const bool resolveDue = !resolvedAt_ || (!reachable_ && now - *resolvedAt_ >= kResolveInterval);
    if (addresses_.empty() || resolveDue) {
        // The last lookup found nothing and is still recent, so the answer is no without blocking
        // on another one.
        if (resolvedAt_ && now - *resolvedAt_ < kResolveInterval && addresses_.empty()) {
            Finish(false, now);
            return;
        }
        // Set before the lookup, so that a failed one also counts towards the interval.
        resolvedAt_ = now;
        addresses_.clear();
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* found = nullptr;
        if (::getaddrinfo(target_->host.c_str(), target_->port.c_str(), &hints, &found) == 0) {
            for (addrinfo* a = found; a; a = a->ai_next) {
                if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
                Address address;
                std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
                address.size = a->ai_addrlen;
                addresses_.push_back(address);
            }
            ::freeaddrinfo(found);
        }
    }
    Connect(0, now);
}

// Tries addresses from index on and stops at the first that connects or is still in progress. With
// three addresses, if 0 is refused at once and 1 is pending, a later failure or timeout of 1 makes
// Poll call Connect(2). Each pending address gets its own kConnectTimeout. Running past the end,
// or an empty list, finishes as unreachable.
void ReachabilityProbe::Connect(std::size_t index, Clock::time_point now) {
    CloseSocket();
    for (; index < addresses_.size(); ++index) {
        const Address& address = addresses_[index];
        fd_ = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) continue;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address.storage), address.size) == 0) {
            Finish(true, now);
            return;
        }
        if (errno == EINPROGRESS) {
            addressIndex_ = index;
            connectStarted_ = now;
            return;
        }
        CloseSocket();
    }
    Finish(false, now);
}

// Closing the socket is what allows Reachable to start the next probe once the answer has aged.
void ReachabilityProbe::Finish(bool reachable, Clock::time_point now) {
    CloseSocket();
    reachable_ = reachable;
    answeredAt_ = now;
}

void ReachabilityProbe::CloseSocket() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
