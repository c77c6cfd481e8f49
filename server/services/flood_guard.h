// Holds off floods: new accounts per peer address, verification mails per peer address and per address
// written to, and friend requests per player and day, each counted per fixed window (floods.windowSeconds,
// a day for friend requests). The counts live in the store, so every server process on one database
// counts against the same limit, and a restart keeps them; pruning removes the windows that ended.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/server_config.h"
#include "server/store/store.h"

namespace server {

class FloodGuard {
public:
    using Clock = std::function<std::int64_t()>;  // seconds

    FloodGuard(Store& store, const FloodLimits& limits, Clock clock = {});

    // Counts one new account from `address`; false when the address has made its share this window.
    bool AllowAccount(std::string_view address);
    // Counts one verification mail from `address` to `target` (any letter case); false, and nothing
    // counted, when either has had its share this window.
    bool AllowMail(std::string_view address, std::string_view target);
    // Counts one friend request (new or resent) of a player; false when it has sent `perDay` in this day's
    // window.
    bool AllowFriendRequest(std::int64_t playerId, int perDay);

private:
    Store& store_;
    const FloodLimits& limits_;
    Clock clock_;
};

}  // namespace server
