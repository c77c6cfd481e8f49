// Holds off floods: new accounts per peer address, verification mails per peer address and per address
// written to, and friend requests per player and day. Counts live in memory, per fixed window (floods.windowSeconds); a
// restart forgets them. The table of counts is bounded: when it is full of live counts, further new keys
// are refused until windows end, so a flood of distinct addresses cannot grow memory.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/server_config.h"

namespace server {

class FloodGuard {
public:
    using Clock = std::function<std::int64_t()>;  // seconds

    explicit FloodGuard(const FloodLimits& limits, Clock clock = {});

    // Counts one new account from `address`; false when the address has made its share this window.
    bool AllowAccount(std::string_view address);
    // Counts one verification mail from `address` to `target` (any letter case); false, and nothing
    // counted, when either has had its share this window.
    bool AllowMail(std::string_view address, std::string_view target);
    // Counts one friend request (new or resent) of a player; false when it has sent `perDay` in this day's
    // window.
    bool AllowFriendRequest(std::int64_t playerId, int perDay);

    static constexpr std::size_t kMaxKeys = 100000;

private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
        std::int64_t seconds = 0;  // the window's length
    };
    // The key's count in the current window of `seconds`, made when missing (null when the table is full).
    Window* Current(const std::string& key, std::int64_t now, std::int64_t seconds);
    Window* Current(const std::string& key, std::int64_t now) { return Current(key, now, limits_.windowSeconds); }

    const FloodLimits& limits_;
    Clock clock_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> counts_;
};

}  // namespace server
