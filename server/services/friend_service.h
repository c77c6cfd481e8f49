// Friends: requests by friend code, their answers, nicknames, the friend list ("friend/list" and the
// result reply's friend block), the two friend boards, friends' pictures and the share page of a friend
// code. Every change is made by one of the relation's two players, through its session; each operation
// returns the reply text of its route: a payload, or "-N" for a refusal (codes below, and in
// server/README.md).
//
// A request waits a week (kRequestExpireSeconds, the game's own expiry): after that it can be resent,
// cancelled or rejected but not accepted, and counts toward no limit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/server_config.h"
#include "server/services/flood_guard.h"
#include "server/services/word_filter.h"
#include "server/store/store.h"

namespace server {

class AccountService;

class FriendService {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970

    // Refusal codes (the reply is "-" followed by the number).
    static constexpr int kNoSession = 1;
    static constexpr int kNotFound = 2;         // no player with that code; no such request or friend
    static constexpr int kTextInvalid = 3;      // a comment or nickname too long, or with a line break or control character
    static constexpr int kOwnCode = 4;          // add: the player's own code
    static constexpr int kAlreadyFriends = 5;   // add
    static constexpr int kAlreadySent = 6;      // add: the player's request waits already (resend it)
    static constexpr int kListFull = 7;         // the player has the most friends, or requests out, allowed
    static constexpr int kTheirListFull = 8;    // the other player has the most friends, or requests waiting
    static constexpr int kExpired = 9;          // confirm: the request is older than a week
    static constexpr int kTooManyToday = 10;    // add, resend: friends.requestsPerDay reached

    static constexpr std::int64_t kRequestExpireSeconds = 604800;
    static constexpr int kMaxListRows = 300;    // relations in one list reply

    FriendService(const ServerConfig& config, Store& store, AccountService& accounts, FloodGuard& floods,
                  Clock clock = {});

    std::string List(std::string_view sekey);
    // `comment` is checked for the refused words: a refused one is the reply, as the comment spells it.
    std::string Add(std::string_view sekey, std::string_view code, std::string_view comment);
    std::string Confirm(std::string_view sekey, std::int64_t target);
    std::string End(std::string_view sekey, std::int64_t target, FriendEnding ending);
    std::string Resend(std::string_view sekey, std::int64_t target, std::string_view comment);
    std::string Nickname(std::string_view sekey, std::int64_t target, std::string_view name);
    // The player and the accepted friends by score, ranked 1, 2, 3… among them (board rows), or "-1".
    std::string Board(BoardKind kind, std::string_view sekey);
    // The list reply of a player: the server's time and every relation's record.
    std::string ListText(std::int64_t playerId);
    // An uploaded picture in use, in the save record's Base64 form; none for a built-in picture or no player.
    std::optional<std::string> Picture(std::int64_t playerId);

    // ---- the developer routes
    // Makes kTestFriends new test accounts and makes each a friend of the session's player; the number that
    // became friends ("-1" without a session). Stops early when either list is full.
    static constexpr int kTestFriends = 3;
    std::string AddTestFriends(std::string_view sekey);
    // Deletes every test account (never a real player's); the number deleted.
    std::string DeleteTestAccounts();

    // The share page of a friend code (HTML); `known` tells whether a player has the code.
    struct Page {
        bool known = false;
        std::string html;
    };
    Page SharePage(std::string_view code);

private:
    std::int64_t Now() const { return clock_(); }
    std::int64_t PendingSince() const { return Now() - kRequestExpireSeconds; }
    // The comment as kept, or the refusal's reply in `refusal`.
    std::optional<std::string> CheckedComment(std::string_view comment, std::string& refusal);

    const ServerConfig& config_;
    Store& store_;
    AccountService& accounts_;
    FloodGuard& floods_;
    Clock clock_;
    WordFilter words_;
};

}  // namespace server
