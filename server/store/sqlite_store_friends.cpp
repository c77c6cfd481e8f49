// Friends in the SQLite store: one row of friend_relations per pair (low_id < high_id), so two requests
// between the same players, in either order, meet on the same primary key. Every change runs in one
// transaction with the counts its limits need, so two requests at once cannot pass a limit together.
#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "server/store/friend_rules.h"
#include "server/store/sqlite_board_reads.h"
#include "server/store/sqlite_store.h"

namespace server {
namespace {

// Gives the key order of friend_relations: both (9, 4) and (4, 9) become {4, 9}. Code that looks
// up or writes one pair must pass through here, or it would miss the row.
std::pair<std::int64_t, std::int64_t> Ordered(std::int64_t a, std::int64_t b) { return {std::min(a, b), std::max(a, b)}; }

// Runs `change` inside BEGIN IMMEDIATE … COMMIT; a change that throws leaves nothing behind.
template <class Change>
auto InTransaction(SqliteDatabase& db, Change&& change) {
    // IMMEDIATE takes the write lock before the first read, so no other connection can change the
    // counts between the check and the write. SQLite does not nest BEGIN, so callers hold mutex_
    // and must not already be in a transaction.
    db.Exec("BEGIN IMMEDIATE");
    try {
        // The result is held until COMMIT has succeeded, so a caller never sees an answer for a
        // change that was not stored. The change must therefore return a value.
        auto result = change();
        db.Exec("COMMIT");
        return result;
    } catch (...) {
        // SQLite ends the transaction by itself on some errors, such as a full disk. A ROLLBACK
        // would then fail and could hide the first error, so it runs only while a transaction is
        // open.
        if (!sqlite3_get_autocommit(db.handle())) db.Exec("ROLLBACK");
        throw;
    }
}

// The decisions' view of the SQLite transaction (friend_rules.h).
struct SqliteFriends {
    SqliteDatabase& db;

    // The key order says nothing about who asked, so from_id is returned for the decisions to tell
    // a request sent from one received.
    std::optional<FriendPair> Pair(std::int64_t a, std::int64_t b) {
        const auto [low, high] = Ordered(a, b);
        auto query = db.Prepare("SELECT from_id, status, sent_at FROM friend_relations WHERE low_id = ?1 AND high_id = ?2");
        query.Bind(1, low).Bind(2, high);
        if (!query.Step()) return std::nullopt;
        return FriendPair{query.Int(0), static_cast<int>(query.Int(1)), query.Int(2)};
    }

    std::int64_t CountOf(std::string_view sql, std::int64_t player, std::int64_t since) {
        auto query = db.Prepare(sql);
        query.Bind(1, player);
        // Binding a parameter the statement does not have is an error in SQLite, so `since` is
        // bound only when the text uses it; Friends passes a 0 that is never read.
        if (sql.find("?2") != std::string_view::npos) query.Bind(2, since);
        return query.Step() ? query.Int(0) : 0;
    }

    std::int64_t Friends(std::int64_t player) {
        return CountOf("SELECT COUNT(*) FROM friend_relations WHERE (low_id = ?1 OR high_id = ?1) AND status = 1",
                       player, 0);
    }

    // Requests sent before `since` are left out, so expired ones do not use up the limit. With
    // since 1000, one sent at 1000 counts and one sent at 999 does not.
    std::int64_t PendingSent(std::int64_t player, std::int64_t since) {
        return CountOf("SELECT COUNT(*) FROM friend_relations WHERE (low_id = ?1 OR high_id = ?1) AND from_id = ?1 "
                       "AND status = 0 AND sent_at >= ?2",
                       player, since);
    }

    std::int64_t PendingReceived(std::int64_t player, std::int64_t since) {
        return CountOf("SELECT COUNT(*) FROM friend_relations WHERE (low_id = ?1 OR high_id = ?1) AND from_id <> ?1 "
                       "AND status = 0 AND sent_at >= ?2",
                       player, since);
    }

    // Only updates, so the pair's row must already exist. The sender and the time sent stay as
    // they were.
    void MakeFriends(std::int64_t a, std::int64_t b, std::int64_t now) {
        const auto [low, high] = Ordered(a, b);
        db.Prepare("UPDATE friend_relations SET status = 1, accepted_at = ?3 WHERE low_id = ?1 AND high_id = ?2")
            .Bind(1, low).Bind(2, high).Bind(3, now).Run();
    }

    // An existing row is reused: if 9 asked 4 earlier, a request from 4 to 9 turns the same row
    // around with from_id 4. Nicknames are absent from the update and so survive. The update also
    // sets status back to 0 without looking at it, so the decision must rule out a friendship
    // first.
    void PutRequest(const FriendRequest& q) {
        const auto [low, high] = Ordered(q.from, q.to);
        db.Prepare("INSERT INTO friend_relations (low_id, high_id, from_id, status, comment, sent_at, low_nickname, "
                   "high_nickname) VALUES (?1, ?2, ?3, 0, ?4, ?5, '', '') "
                   "ON CONFLICT (low_id, high_id) DO UPDATE SET from_id = excluded.from_id, status = 0, "
                   "comment = excluded.comment, sent_at = excluded.sent_at")
            .Bind(1, low).Bind(2, high).Bind(3, q.from).Bind(4, std::string_view(q.comment)).Bind(5, q.now).Run();
    }

    // Checks neither sender nor status; the caller must have established that the pending request
    // is the player's own.
    void Resend(std::int64_t playerId, std::int64_t otherId, const std::string& comment, std::int64_t now) {
        const auto [low, high] = Ordered(playerId, otherId);
        db.Prepare("UPDATE friend_relations SET comment = ?3, sent_at = ?4 WHERE low_id = ?1 AND high_id = ?2")
            .Bind(1, low).Bind(2, high).Bind(3, std::string_view(comment)).Bind(4, now).Run();
    }
};

}  // namespace

std::vector<FriendRelation> SqliteStore::FriendRelations(std::int64_t playerId, int limit) {
    return readers_.Read([&](SqliteDatabase& db) {
        // Each row is turned to the player's side: the other id, and the nickname this player
        // gave. Status 1 sorts before 0, so when the limit cuts the list, requests drop out before
        // friends. ReadFriendColumns depends on this column order.
        auto query = db.Prepare(
            "SELECT CASE WHEN r.low_id = ?1 THEN r.high_id ELSE r.low_id END AS other, r.from_id, r.status, "
            "  CASE WHEN r.low_id = ?1 THEN r.low_nickname ELSE r.high_nickname END, r.comment, r.sent_at, "
            "  p.friend_code, p.avatar, p.avatar_version "
            "FROM friend_relations r JOIN players p ON p.id = CASE WHEN r.low_id = ?1 THEN r.high_id ELSE r.low_id END "
            "WHERE r.low_id = ?1 OR r.high_id = ?1 "
            "ORDER BY r.status DESC, r.sent_at DESC, other LIMIT ?2");
        query.Bind(1, playerId).Bind(2, std::int64_t{limit});
        std::vector<FriendRelation> relations;
        while (query.Step()) relations.push_back(ReadFriendColumns(query, playerId));
        // The same snapshot gives each friend's scores and world ranks.
        for (FriendRelation& r : relations)
            AddFriendBoards(r, [&](BoardKind kind, std::int64_t id) { return ReadPlayerRow(db, Listed(kind), id); });
        return relations;
    });
}

FriendChange SqliteStore::RequestFriend(const FriendRequest& q) {
    // Refused before the lock, since one player cannot form a pair with low_id < high_id.
    if (q.from == q.to) return FriendChange::NotFound;
    std::lock_guard lock(mutex_);
    SqliteFriends friends{db_};
    // The decision reads and writes through `friends`, so all of it falls inside this transaction.
    // A refusal is an ordinary result and commits; only an exception rolls back.
    return InTransaction(db_, [&] { return DecideFriendRequest(friends, q); });
}

FriendChange SqliteStore::AcceptFriend(std::int64_t playerId, std::int64_t otherId, std::int64_t pendingSince,
                                       int maxFriends, std::int64_t now) {
    std::lock_guard lock(mutex_);
    SqliteFriends friends{db_};
    return InTransaction(db_, [&] { return DecideFriendAccept(friends, playerId, otherId, pendingSince, maxFriends, now); });
}

FriendChange SqliteStore::ResendFriendRequest(std::int64_t playerId, std::int64_t otherId, const std::string& comment,
                                              std::int64_t now, std::int64_t pendingSince, int maxPendingSent) {
    std::lock_guard lock(mutex_);
    SqliteFriends friends{db_};
    // The decision tests the limit and renews the request under one write lock, so two resends at
    // once cannot both take the last place.
    return InTransaction(db_, [&] {
        return DecideFriendResend(friends, playerId, otherId, comment, now, pendingSince, maxPendingSent);
    });
}

bool SqliteStore::EndFriendRelation(std::int64_t playerId, std::int64_t otherId, FriendEnding ending) {
    const auto [low, high] = Ordered(playerId, otherId);
    std::lock_guard lock(mutex_);
    // ?3: the sender the relation must have (Reject: the other player, Cancel: the player), ?4: its status.
    auto end = db_.Prepare("DELETE FROM friend_relations WHERE low_id = ?1 AND high_id = ?2 AND status = ?4 "
                           "AND (?4 = 1 OR from_id = ?3)");
    end.Bind(1, low).Bind(2, high);
    // If 4 asked 9, a Reject by 9 binds sender 4 and matches, while a Cancel by 9 binds sender 9
    // and deletes nothing. For Remove the status is 1 and the SQL ignores the sender, as either
    // friend may end it.
    end.Bind(3, ending == FriendEnding::Reject ? otherId : playerId);
    end.Bind(4, std::int64_t{ending == FriendEnding::Remove ? 1 : 0});
    end.Run();
    // The key allows one row per pair, so the count is 1 or 0. A single DELETE is atomic by itself
    // and needs no InTransaction.
    return db_.Changes() == 1;
}

bool SqliteStore::SetFriendNickname(std::int64_t playerId, std::int64_t otherId, const std::string& nickname) {
    const auto [low, high] = Ordered(playerId, otherId);
    std::lock_guard lock(mutex_);
    // Each side has its own column: for the pair 4 and 9, player 9 writes high_nickname and leaves
    // the name 4 chose untouched.
    if (playerId == low)
        db_.Prepare("UPDATE friend_relations SET low_nickname = ?3 WHERE low_id = ?1 AND high_id = ?2")
            .Bind(1, low).Bind(2, high).Bind(3, std::string_view(nickname)).Run();
    else
        db_.Prepare("UPDATE friend_relations SET high_nickname = ?3 WHERE low_id = ?1 AND high_id = ?2")
            .Bind(1, low).Bind(2, high).Bind(3, std::string_view(nickname)).Run();
    // SQLite counts matched rows even when the value is the same, so setting the same nickname
    // again is still true. Status is not checked, so a pending request can carry a nickname too.
    return db_.Changes() == 1;
}

}  // namespace server
