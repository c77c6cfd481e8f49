// The operator's tools in the SQLite store: boards edited by hand, accounts deleted whole, and pruning.
#include "server/store/sqlite_store.h"

namespace server {

bool SqliteStore::RemoveFromBoard(std::int64_t id, BoardKind kind, std::int64_t now) {
    std::lock_guard lock(mutex_);
    if (kind == BoardKind::Best) db_.Prepare("DELETE FROM board_best WHERE player_id = ?1").Bind(1, id).Run();
    else db_.Prepare("UPDATE players SET total_score = 0, updated_at = ?2 WHERE id = ?1 AND total_score > 0").Bind(1, id).Bind(2, now).Run();
    return db_.Changes() > 0;
}

bool SqliteStore::DeletePlayer(std::int64_t id) {
    std::lock_guard lock(mutex_);
    db_.Exec("BEGIN IMMEDIATE");
    try {
        auto player = db_.Prepare("SELECT COALESCE(email, ''), COALESCE(name_key, '') FROM players WHERE id = ?1");
        player.Bind(1, id);
        if (!player.Step()) {
            db_.Exec("ROLLBACK");
            return false;
        }
        const std::string email = player.Text(0);
        const std::string nameKey = player.Text(1);
        if (!email.empty()) db_.Prepare("DELETE FROM email_codes WHERE email = ?1").Bind(1, email).Run();
        db_.Prepare("DELETE FROM login_failures WHERE subject IN (?1, ?2)")
            .Bind(1, "name:" + nameKey).Bind(2, "player:" + std::to_string(id)).Run();
        // Sessions, flags, the picture, the board rows and the friend relations go with the player (ON DELETE
        // CASCADE).
        db_.Prepare("DELETE FROM players WHERE id = ?1").Bind(1, id).Run();
        db_.Exec("COMMIT");
        return true;
    } catch (...) {
        db_.Exec("ROLLBACK");
        throw;
    }
}

int SqliteStore::DeleteTestPlayers() {
    std::lock_guard lock(mutex_);
    db_.Exec("BEGIN IMMEDIATE");
    try {
        db_.Exec("DELETE FROM login_failures WHERE subject IN (SELECT 'player:' || id FROM players WHERE is_test = 1)"
                 "  OR subject IN (SELECT 'name:' || name_key FROM players WHERE is_test = 1 AND name_key IS NOT NULL)");
        db_.Exec("DELETE FROM email_codes WHERE email IN (SELECT email FROM players WHERE is_test = 1 AND email IS NOT NULL)");
        // Sessions, flags, pictures, board rows and friend relations go with them (ON DELETE CASCADE).
        db_.Exec("DELETE FROM players WHERE is_test = 1");
        const int deleted = db_.Changes();
        db_.Exec("COMMIT");
        return deleted;
    } catch (...) {
        db_.Exec("ROLLBACK");
        throw;
    }
}

void SqliteStore::EndSessions(std::int64_t id) {
    std::lock_guard lock(mutex_);
    db_.Prepare("DELETE FROM sessions WHERE player_id = ?1").Bind(1, id).Run();
}

PruneCounts SqliteStore::Prune(const PruneCutoffs& c) {
    std::lock_guard lock(mutex_);
    PruneCounts counts;
    db_.Exec("BEGIN IMMEDIATE");
    try {
        const auto run = [&](std::string_view sql, std::int64_t cutoff, int& count) {
            auto statement = db_.Prepare(sql);
            statement.Bind(1, cutoff);
            if (sql.find("?2") != std::string_view::npos) statement.Bind(2, c.now);
            statement.Run();
            count = db_.Changes();
        };
        run("DELETE FROM email_codes WHERE expires_at < ?1", c.emailCodesExpiredBefore, counts.emailCodes);
        // A counter that still pauses logins stays, however old.
        run("DELETE FROM login_failures WHERE updated_at < ?1 AND locked_until <= ?2", c.loginFailuresUntouchedBefore,
            counts.loginFailures);
        run("DELETE FROM board_run_digests WHERE counted_at < ?1", c.uploadDigestsBefore, counts.uploadDigests);
        int legacyUploads = 0;
        run("DELETE FROM board_result_uploads WHERE applied_at < ?1", c.uploadDigestsBefore, legacyUploads);
        counts.uploadDigests += legacyUploads;
        run("DELETE FROM board_run_texts WHERE end_time < ?1", c.runTextsBefore, counts.runTexts);
        run("DELETE FROM sessions WHERE last_used_at < ?1", c.sessionsUnusedBefore, counts.sessions);
        // Made and never played: the default name, no password, address, score or best, and no session
        // used since the cutoff either (a device that opens the game keeps its account).
        run("DELETE FROM players WHERE created_at < ?1 AND play_count = 0 AND total_score = 0 AND best_score = 0"
            "  AND password_hash IS NULL AND email IS NULL AND name = printf('Tobble %07d', id)"
            "  AND NOT EXISTS (SELECT 1 FROM board_best b WHERE b.player_id = players.id)"
            "  AND NOT EXISTS (SELECT 1 FROM sessions s WHERE s.player_id = players.id AND s.last_used_at >= ?1)"
            "  AND NOT EXISTS (SELECT 1 FROM friend_relations r WHERE r.low_id = players.id OR r.high_id = players.id)",
            c.unplayedAccountsBefore, counts.accounts);
        // Accepted friendships stay; a request nobody answered goes some time after it expired.
        run("DELETE FROM friend_relations WHERE status = 0 AND sent_at < ?1", c.friendRequestsSentBefore,
            counts.friendRequests);
        run("DELETE FROM flood_counts WHERE window_end <= ?1", c.now, counts.floodWindows);
        if (!c.dailyBefore.empty()) {
            db_.Prepare("DELETE FROM daily_best WHERE day < ?1").Bind(1, c.dailyBefore).Run();
            counts.dailyRuns = db_.Changes();
            db_.Prepare("DELETE FROM daily_seeds WHERE day < ?1").Bind(1, c.dailyBefore).Run();
        }
        db_.Exec("COMMIT");
    } catch (...) {
        db_.Exec("ROLLBACK");
        throw;
    }
    return counts;
}

std::int64_t SqliteStore::DatabaseBytes() {
    std::int64_t bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file_.string() + suffix, ec);
        if (!ec) bytes += static_cast<std::int64_t>(size);
    }
    return bytes;
}

}  // namespace server
