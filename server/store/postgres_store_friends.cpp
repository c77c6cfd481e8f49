// Friends in the PostgreSQL store: the same one row per pair (low_id < high_id) as SQLite's. Every change
// first locks the rows of both players (in number order), so changes touching either player, from any
// process, take turns, and the counts a limit needs cannot be passed by two requests at once.
#include <algorithm>
#include <utility>

#include "server/store/friend_rules.h"
#include "server/store/postgres_board_reads.h"
#include "server/store/postgres_store.h"

namespace server {
namespace {

// Turns two ids in either order into the key of their row: (9, 4) and (4, 9) both give low 4, high
// 9. A lookup that skipped this could miss an existing row.
std::pair<std::int64_t, std::int64_t> Ordered(std::int64_t a, std::int64_t b) { return {std::min(a, b), std::max(a, b)}; }

// Must run inside a transaction, before the pair or the counts are read, because the row locks
// last until that transaction ends. The fixed order matters: if 4 asks 9 while 9 asks 4, both lock
// 4 first, so one waits instead of each holding the row the other needs. An id without a player
// locks nothing and is not reported here.
void LockPlayers(PostgresConnection& db, std::int64_t a, std::int64_t b) {
    const auto [low, high] = Ordered(a, b);
    db.Query("SELECT id FROM players WHERE id IN ($1, $2) ORDER BY id FOR UPDATE", PostgresParams().Add(low).Add(high));
}

// The decisions' view of the PostgreSQL transaction (friend_rules.h), once both players' rows are locked.
struct PostgresFriends {
    // Borrowed from the running transaction, so this object must not outlive the callback that
    // made it.
    PostgresConnection& db;

    // The argument order does not matter; the sender in the result tells who asked whom. Nullopt
    // means the two have no row at all, neither a request nor a friendship.
    std::optional<FriendPair> Pair(std::int64_t a, std::int64_t b) {
        const auto [low, high] = Ordered(a, b);
        const auto rows = db.Query("SELECT from_id, status, sent_at FROM friend_relations WHERE low_id = $1 AND high_id = $2",
                                   PostgresParams().Add(low).Add(high));
        if (rows.empty()) return std::nullopt;
        return FriendPair{rows.Int(0, 0), static_cast<int>(rows.Int(0, 1)), rows.Int(0, 2)};
    }

    // The player may be on either side of a row, so both columns are tested. Requests have status
    // 0 and are not counted.
    std::int64_t Friends(std::int64_t player) {
        return db.Query("SELECT COUNT(*) FROM friend_relations WHERE (low_id = $1 OR high_id = $1) AND status = 1",
                        PostgresParams().Add(player))
            .Int(0, 0);
    }

    // Counts unanswered requests this player sent at or after `since`. With since = 1000, one sent
    // at 1000 counts and one sent at 999 no longer uses up the limit, though its row may still
    // exist.
    std::int64_t PendingSent(std::int64_t player, std::int64_t since) {
        return db.Query("SELECT COUNT(*) FROM friend_relations WHERE (low_id = $1 OR high_id = $1) AND from_id = $1 "
                        "AND status = 0 AND sent_at >= $2",
                        PostgresParams().Add(player).Add(since))
            .Int(0, 0);
    }

    // The mirror of PendingSent: the player is in the pair but is not the sender.
    std::int64_t PendingReceived(std::int64_t player, std::int64_t since) {
        return db.Query("SELECT COUNT(*) FROM friend_relations WHERE (low_id = $1 OR high_id = $1) AND from_id <> $1 "
                        "AND status = 0 AND sent_at >= $2",
                        PostgresParams().Add(player).Add(since))
            .Int(0, 0);
    }

    // Only changes an existing row and does not report a missing one, so the pair has to be looked
    // up first. The sender and both nicknames stay as they were.
    void MakeFriends(std::int64_t a, std::int64_t b, std::int64_t now) {
        const auto [low, high] = Ordered(a, b);
        db.Run("UPDATE friend_relations SET status = 1, accepted_at = $3 WHERE low_id = $1 AND high_id = $2",
               PostgresParams().Add(low).Add(high).Add(now));
    }

    // Sorting the ids loses the direction, so from_id keeps it: a request from 9 to 4 is stored as
    // low 4, high 9, from 9.
    void PutRequest(const FriendRequest& q) {
        const auto [low, high] = Ordered(q.from, q.to);
        // A row already there is reused: it takes the new sender, comment and time, while its
        // nicknames survive. Status goes back to 0 even if the two were friends, so the pair's
        // state must be checked before this call.
        db.Run("INSERT INTO friend_relations (low_id, high_id, from_id, status, comment, sent_at, low_nickname, "
               "high_nickname) VALUES ($1, $2, $3, 0, $4, $5, '', '') "
               "ON CONFLICT (low_id, high_id) DO UPDATE SET from_id = excluded.from_id, status = 0, "
               "comment = excluded.comment, sent_at = excluded.sent_at",
               PostgresParams().Add(low).Add(high).Add(q.from).Add(q.comment).Add(q.now));
    }

    // Moves sent_at forward, so the request counts as recent again in PendingSent and
    // PendingReceived. Sender and status are untouched, and neither is tested here.
    void Resend(std::int64_t playerId, std::int64_t otherId, const std::string& comment, std::int64_t now) {
        const auto [low, high] = Ordered(playerId, otherId);
        db.Run("UPDATE friend_relations SET comment = $3, sent_at = $4 WHERE low_id = $1 AND high_id = $2",
               PostgresParams().Add(low).Add(high).Add(comment).Add(now));
    }
};

// The relation list and the board reads made for each entry run as separate statements; this keeps
// them on one state of the data.
constexpr std::string_view kSnapshot = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

}  // namespace

// Lists friends and open requests together, in both directions, so `limit` covers the two
// combined.
std::vector<FriendRelation> PostgresStore::FriendRelations(std::int64_t playerId, int limit) {
    return pool_.Transaction(
        [&](PostgresConnection& db) {
            // Each CASE picks a side by where the player stands: the other id, and the nickname
            // this player gave. Friends (status 1) come before requests (status 0), newest sent
            // first; the other id settles equal times, so the limit cuts at the same place on each
            // read.
            const auto rows = db.Query(
                "SELECT CASE WHEN r.low_id = $1 THEN r.high_id ELSE r.low_id END AS other, r.from_id, r.status, "
                "  CASE WHEN r.low_id = $1 THEN r.low_nickname ELSE r.high_nickname END, r.comment, r.sent_at, "
                "  p.friend_code, p.avatar, p.avatar_version "
                "FROM friend_relations r JOIN players p ON p.id = CASE WHEN r.low_id = $1 THEN r.high_id ELSE r.low_id END "
                "WHERE r.low_id = $1 OR r.high_id = $1 "
                "ORDER BY r.status DESC, r.sent_at DESC, other LIMIT $2",
                PostgresParams().Add(playerId).Add(limit));
            std::vector<FriendRelation> relations;
            for (int i = 0; i < rows.size(); ++i) relations.push_back(ReadFriendColumns(PostgresRow{rows, i}, playerId));
            // The same snapshot gives each friend's scores and world ranks.
            for (FriendRelation& r : relations)
                AddFriendBoards(r, [&](BoardKind kind, std::int64_t id) { return ReadPlayerRow(db, Listed(kind), id); });
            return relations;
        },
        kSnapshot);
}

FriendChange PostgresStore::RequestFriend(const FriendRequest& q) {
    // Refused before any lock, since a pair needs two different ids.
    if (q.from == q.to) return FriendChange::NotFound;
    return pool_.Transaction([&](PostgresConnection& db) {
        // The locks come before the decision, so the pair and counts it reads cannot be changed by
        // another request that takes the same locks.
        LockPlayers(db, q.from, q.to);
        PostgresFriends friends{db};
        return DecideFriendRequest(friends, q);
    });
}

// Accepting takes the same locks as requesting, so two accepts for one player run in turn and the
// second counts the friendship made by the first.
FriendChange PostgresStore::AcceptFriend(std::int64_t playerId, std::int64_t otherId, std::int64_t pendingSince,
                                         int maxFriends, std::int64_t now) {
    return pool_.Transaction([&](PostgresConnection& db) {
        LockPlayers(db, playerId, otherId);
        PostgresFriends friends{db};
        return DecideFriendAccept(friends, playerId, otherId, pendingSince, maxFriends, now);
    });
}

// The pending limit is passed along because a renewed request can enter the counted time window
// again.
FriendChange PostgresStore::ResendFriendRequest(std::int64_t playerId, std::int64_t otherId, const std::string& comment,
                                                std::int64_t now, std::int64_t pendingSince, int maxPendingSent) {
    return pool_.Transaction([&](PostgresConnection& db) {
        LockPlayers(db, playerId, otherId);
        PostgresFriends friends{db};
        return DecideFriendResend(friends, playerId, otherId, comment, now, pendingSince, maxPendingSent);
    });
}

// True only when a row in the expected state was deleted. Rejecting a request that was accepted a
// moment earlier matches nothing and gives false, leaving the friendship alone.
bool PostgresStore::EndFriendRelation(std::int64_t playerId, std::int64_t otherId, FriendEnding ending) {
    const auto [low, high] = Ordered(playerId, otherId);
    // $3: the sender the relation must have (Reject: the other player, Cancel: the player), $4: its status.
    return pool_.Use([&](PostgresConnection& db) {
        // For player 4 and other 9, Reject needs status 0 sent by 9, and Cancel needs status 0
        // sent by 4. Remove needs status 1 and ignores the sender, so either friend can end it.
        // Testing and deleting in one statement leaves no gap for a change between them.
        return db.Run("DELETE FROM friend_relations WHERE low_id = $1 AND high_id = $2 AND status = $4 "
                      "AND ($4 = 1 OR from_id = $3)",
                      PostgresParams().Add(low).Add(high).Add(ending == FriendEnding::Reject ? otherId : playerId)
                          .Add(ending == FriendEnding::Remove ? 1 : 0)) == 1;
    });
}

// Each side of the pair has its own nickname column, so the name one player sets does not replace
// the one set by the other.
bool PostgresStore::SetFriendNickname(std::int64_t playerId, std::int64_t otherId, const std::string& nickname) {
    const auto [low, high] = Ordered(playerId, otherId);
    return pool_.Use([&](PostgresConnection& db) {
        // Player 9 naming player 4 is the high side and writes high_nickname. Status is not
        // tested, so a pending request can carry a nickname too; without a row for the pair the
        // result is false.
        return db.Run(playerId == low
                          ? "UPDATE friend_relations SET low_nickname = $3 WHERE low_id = $1 AND high_id = $2"
                          : "UPDATE friend_relations SET high_nickname = $3 WHERE low_id = $1 AND high_id = $2",
                      PostgresParams().Add(low).Add(high).Add(nickname)) == 1;
    });
}

}  // namespace server
