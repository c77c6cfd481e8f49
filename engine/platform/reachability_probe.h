// A real check of whether the game server can be reached: can a TCP connection to its host and port open?
//
// The answer is cached for a second. After the first answer, probes run in the background (a non-blocking
// connect that later queries look at), so a query never stalls a frame; only the very first query waits,
// at most kFirstWait. Host names are resolved when first needed and again after a failure, at most every
// kResolveInterval (resolution itself blocks).
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HostAndPort {
    std::string host;  // a name or an address; IPv6 addresses without brackets
    std::string port;  // decimal
};

// The host and port of an "http://", "https://" root (or "scheme://host:port/..."); none when the text
// names no host or, without an explicit port, has a scheme other than http or https.
std::optional<HostAndPort> ParseServerRoot(std::string_view root);

class ReachabilityProbe {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kCacheFor{1000};
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kConnectTimeout{2000};
    static constexpr std::chrono::seconds kResolveInterval{30};

    explicit ReachabilityProbe(std::string serverRoot = {});
    ~ReachabilityProbe();
    ReachabilityProbe(const ReachabilityProbe&) = delete;
    ReachabilityProbe& operator=(const ReachabilityProbe&) = delete;

    // Changes the probed root; the next query probes afresh.
    void SetServerRoot(std::string serverRoot);
    // Whether the last finished probe connected; starts a new one when that answer is older than kCacheFor.
    bool Reachable();

private:
    struct Address {
        sockaddr_storage storage{};
        socklen_t size = 0;
    };

    void Poll(Clock::time_point now, int waitMs);
    void Start(Clock::time_point now);
    void Connect(std::size_t index, Clock::time_point now);
    void Finish(bool reachable, Clock::time_point now);
    void CloseSocket();

    std::optional<HostAndPort> target_;
    std::vector<Address> addresses_;
    std::optional<Clock::time_point> resolvedAt_;
    int fd_ = -1;
    std::size_t addressIndex_ = 0;
    Clock::time_point connectStarted_{};
    std::optional<Clock::time_point> answeredAt_;
    bool reachable_ = false;
    bool firstWaitDone_ = false;
};

}  // namespace engine
