// The relations between players as the friend service sees them: one relation per pair of players, a
// request while pending and a friendship once accepted, seen from one of its two players.
#pragma once

#include <cstdint>
#include <string>

#include "server/store/board_records.h"

namespace server {

// One relation seen from one of its players ("the player"); the rest describes the other player.
struct FriendRelation {
    std::int64_t otherId = 0;
    std::string name;               // as the boards show it
    std::string friendCode;
    bool fromMe = false;            // the player sent the request
    int status = 0;                 // 0 pending, 1 friends
    std::string nickname;           // the player's own nickname for the other one
    std::string comment;            // sent with the request
    std::int64_t sentAt = 0;        // when the request was (last) sent
    std::int64_t bestScore = 0;     // the other player's board scores and world ranks
    std::int64_t totalScore = 0;
    int highRank = BoardRow::kNoRank;
    int totalRank = BoardRow::kNoRank;
    int avatar = 0;                 // 0 or more: a built-in picture; below 0: minus the uploaded picture's version
};

// How many relations a player may hold. A pending request counts toward these only until it expires.
struct FriendLimits {
    int maxFriends = 100;           // accepted friends of one player
    int maxPendingSent = 20;        // unexpired requests a player has out at once
    int maxPendingReceived = 50;    // unexpired requests waiting for one player
};

// One request from the player to another.
struct FriendRequest {
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::string comment;
    std::int64_t now = 0;
    std::int64_t pendingSince = 0;  // requests sent before this have expired
    FriendLimits limits;
};

enum class FriendChange {
    Done,            // a request sent, accepted, resent, ended or a nickname set
    BecameFriends,   // a request to a player whose own request was waiting: both are friends now
    NotFound,        // no such relation between the two (of the kind the change needs)
    Expired,         // the request has expired: it can be resent, cancelled or rejected, not accepted
    AlreadyFriends,
    AlreadySent,     // the player's request is waiting already
    TooManyFriends,  // the player has the most friends, or pending requests, allowed
    TooManySent,
    TargetFull,      // the other player has the most friends, or requests waiting, allowed
};

// Which kind of relation a player ends: a request received, a request sent, or a friendship.
enum class FriendEnding { Reject, Cancel, Remove };

}  // namespace server
