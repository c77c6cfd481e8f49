// The decisions of the friend changes, the same in both stores. `Db` is the store's view of one open
// transaction that already keeps other changes of the two players out:
//   std::optional<FriendPair> Pair(a, b)        the pair's relation, when there is one
//   std::int64_t Friends(p), PendingSent(p, since), PendingReceived(p, since)
//   void MakeFriends(a, b, now), PutRequest(const FriendRequest&), Resend(player, other, comment, now)
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "server/store/friend_records.h"

namespace server {

// A pair's relation as the decisions read it.
struct FriendPair {
    std::int64_t fromId = 0;
    int status = 0;
    std::int64_t sentAt = 0;
};

// A relation as both stores' queries select it (other, from_id, status, the player's nickname, comment,
// sent_at, friend_code, avatar, avatar_version); `row` reads a column by number (Int, Text).
template <class Row>
FriendRelation ReadFriendColumns(const Row& row, std::int64_t playerId) {
    FriendRelation r;
    r.otherId = row.Int(0);
    r.fromMe = row.Int(1) == playerId;
    r.status = static_cast<int>(row.Int(2));
    r.nickname = row.Text(3);
    r.comment = row.Text(4);
    r.sentAt = row.Int(5);
    r.friendCode = row.Text(6);
    const int avatar = static_cast<int>(row.Int(7));
    r.avatar = avatar >= 0 ? avatar : -std::max(1, static_cast<int>(row.Int(8)));
    return r;
}

// The other player's scores and world ranks, from `readRow(kind, id)` (the player's row on a board).
template <class ReadRow>
void AddFriendBoards(FriendRelation& r, ReadRow&& readRow) {
    const BoardRow best = readRow(BoardKind::Best, r.otherId);
    const BoardRow total = readRow(BoardKind::Total, r.otherId);
    r.name = best.name;
    r.bestScore = best.score;
    r.highRank = best.rank;
    r.totalScore = total.score;
    r.totalRank = total.rank;
}

template <class Db>
FriendChange DecideFriendRequest(Db& db, const FriendRequest& q) {
    if (const auto existing = db.Pair(q.from, q.to)) {
        if (existing->status == 1) return FriendChange::AlreadyFriends;
        if (existing->fromId == q.from) return FriendChange::AlreadySent;
        if (existing->sentAt >= q.pendingSince) {
            // Both asked: the waiting request is accepted.
            if (db.Friends(q.from) >= q.limits.maxFriends) return FriendChange::TooManyFriends;
            if (db.Friends(q.to) >= q.limits.maxFriends) return FriendChange::TargetFull;
            db.MakeFriends(q.from, q.to, q.now);
            return FriendChange::BecameFriends;
        }
    }
    if (db.Friends(q.from) >= q.limits.maxFriends) return FriendChange::TooManyFriends;
    if (db.PendingSent(q.from, q.pendingSince) >= q.limits.maxPendingSent) return FriendChange::TooManySent;
    if (db.Friends(q.to) >= q.limits.maxFriends || db.PendingReceived(q.to, q.pendingSince) >= q.limits.maxPendingReceived)
        return FriendChange::TargetFull;
    // A new request, or this one in place of the other player's expired one (the nicknames stay).
    db.PutRequest(q);
    return FriendChange::Done;
}

template <class Db>
FriendChange DecideFriendAccept(Db& db, std::int64_t playerId, std::int64_t otherId, std::int64_t pendingSince,
                                int maxFriends, std::int64_t now) {
    const auto existing = db.Pair(playerId, otherId);
    if (!existing || existing->status != 0 || existing->fromId != otherId) return FriendChange::NotFound;
    if (existing->sentAt < pendingSince) return FriendChange::Expired;
    if (db.Friends(playerId) >= maxFriends) return FriendChange::TooManyFriends;
    if (db.Friends(otherId) >= maxFriends) return FriendChange::TargetFull;
    db.MakeFriends(playerId, otherId, now);
    return FriendChange::Done;
}

template <class Db>
FriendChange DecideFriendResend(Db& db, std::int64_t playerId, std::int64_t otherId, const std::string& comment,
                                std::int64_t now, std::int64_t pendingSince, int maxPendingSent) {
    const auto existing = db.Pair(playerId, otherId);
    if (!existing || existing->status != 0 || existing->fromId != playerId) return FriendChange::NotFound;
    // An expired request that comes back counts toward the requests out again.
    if (existing->sentAt < pendingSince && db.PendingSent(playerId, pendingSince) >= maxPendingSent)
        return FriendChange::TooManySent;
    db.Resend(playerId, otherId, comment, now);
    return FriendChange::Done;
}

}  // namespace server
