// The operator's tools in the PostgreSQL store: boards edited by hand, accounts deleted whole, and pruning
// (every process prunes on its own schedule; a second prune of the same rows finds nothing to delete).
#include "server/store/postgres_store.h"

namespace server {

bool PostgresStore::RemoveFromBoard(std::int64_t id, BoardKind kind, std::int64_t now) {
    return pool_.Use([&](PostgresConnection& db) {
        if (kind == BoardKind::Best)
            return db.Run("DELETE FROM board_best WHERE player_id = $1", PostgresParams().Add(id)) > 0;
        return db.Run("UPDATE players SET total_score = 0, updated_at = $2 WHERE id = $1 AND total_score > 0",
                      PostgresParams().Add(id).Add(now)) > 0;
    });
}

bool PostgresStore::DeletePlayer(std::int64_t id) {
    return pool_.Transaction([&](PostgresConnection& db) {
        const auto player = db.Query("SELECT COALESCE(email, ''), COALESCE(name_key, '') FROM players WHERE id = $1 "
                                     "FOR UPDATE",
                                     PostgresParams().Add(id));
        if (player.empty()) return false;
        const std::string email = player.Text(0, 0);
        const std::string nameKey = player.Text(0, 1);
        if (!email.empty())
            db.Run("DELETE FROM email_codes WHERE lower(email) = lower($1)", PostgresParams().Add(email));
        db.Run("DELETE FROM login_failures WHERE subject IN ($1, $2)",
               PostgresParams().Add("name:" + nameKey).Add("player:" + std::to_string(id)));
        // Sessions, flags, the picture, the board rows and the friend relations go with the player (ON DELETE
        // CASCADE).
        db.Run("DELETE FROM players WHERE id = $1", PostgresParams().Add(id));
        return true;
    });
}

int PostgresStore::DeleteTestPlayers() {
    return pool_.Transaction([&](PostgresConnection& db) {
        db.Run("DELETE FROM login_failures WHERE subject IN (SELECT 'player:' || id FROM players WHERE is_test = 1)"
               "  OR subject IN (SELECT 'name:' || name_key FROM players WHERE is_test = 1 AND name_key IS NOT NULL)",
               PostgresParams());
        db.Run("DELETE FROM email_codes WHERE lower(email) IN "
               "(SELECT lower(email) FROM players WHERE is_test = 1 AND email IS NOT NULL)",
               PostgresParams());
        // Sessions, flags, pictures, board rows and friend relations go with them (ON DELETE CASCADE).
        return static_cast<int>(db.Run("DELETE FROM players WHERE is_test = 1", PostgresParams()));
    });
}

void PostgresStore::EndSessions(std::int64_t id) {
    pool_.Use([&](PostgresConnection& db) { db.Run("DELETE FROM sessions WHERE player_id = $1", PostgresParams().Add(id)); });
}

PruneCounts PostgresStore::Prune(const PruneCutoffs& c) {
    return pool_.Transaction([&](PostgresConnection& db) {
        PruneCounts counts;
        const auto run = [&](std::string_view sql, std::int64_t cutoff) {
            PostgresParams params;
            params.Add(cutoff);
            if (sql.find("$2") != std::string_view::npos) params.Add(c.now);
            return db.Run(sql, params);
        };
        counts.emailCodes = run("DELETE FROM email_codes WHERE expires_at < $1", c.emailCodesExpiredBefore);
        // A counter that still pauses logins stays, however old.
        counts.loginFailures = run("DELETE FROM login_failures WHERE updated_at < $1 AND locked_until <= $2",
                                   c.loginFailuresUntouchedBefore);
        counts.uploadDigests = run("DELETE FROM board_run_digests WHERE counted_at < $1", c.uploadDigestsBefore) +
                               run("DELETE FROM board_result_uploads WHERE applied_at < $1", c.uploadDigestsBefore);
        counts.runTexts = run("DELETE FROM board_run_texts WHERE end_time < $1", c.runTextsBefore);
        counts.sessions = run("DELETE FROM sessions WHERE last_used_at < $1", c.sessionsUnusedBefore);
        // Made and never played: the default name, no password, address, score or best, and no session
        // used since the cutoff either (a device that opens the game keeps its account).
        counts.accounts = run(
            "DELETE FROM players WHERE created_at < $1 AND play_count = 0 AND total_score = 0 AND best_score = 0"
            "  AND password_hash IS NULL AND email IS NULL AND name = 'Tobble ' || " PG_SEVEN_DIGITS("id")
            "  AND NOT EXISTS (SELECT 1 FROM board_best b WHERE b.player_id = players.id)"
            "  AND NOT EXISTS (SELECT 1 FROM sessions s WHERE s.player_id = players.id AND s.last_used_at >= $1)"
            "  AND NOT EXISTS (SELECT 1 FROM friend_relations r WHERE r.low_id = players.id OR r.high_id = players.id)",
            c.unplayedAccountsBefore);
        // Accepted friendships stay; a request nobody answered goes some time after it expired.
        counts.friendRequests =
            run("DELETE FROM friend_relations WHERE status = 0 AND sent_at < $1", c.friendRequestsSentBefore);
        counts.floodWindows = run("DELETE FROM flood_counts WHERE window_end <= $1", c.now);
        if (!c.dailyBefore.empty()) {
            counts.dailyRuns = db.Run("DELETE FROM daily_best WHERE day < $1", PostgresParams().Add(c.dailyBefore));
            db.Run("DELETE FROM daily_seeds WHERE day < $1", PostgresParams().Add(c.dailyBefore));
        }
        return counts;
    });
}

std::int64_t PostgresStore::DatabaseBytes() {
    return pool_.Use([](PostgresConnection& db) {
        return db.Query("SELECT pg_database_size(current_database())").Int(0, 0);
    });
}

}  // namespace server
