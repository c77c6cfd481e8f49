// The daily run in the SQLite store: the day's seed (the first stored wins), each player's best run of
// the day with its ghost track, and the day's board read from one index (day, score, player).
#include <sqlite3.h>

#include <algorithm>

#include "server/store/sqlite_store.h"

namespace server {
namespace {

// Pasted into the SQL by literal concatenation, so each query that uses it must join players under
// the alias p. A NULL name falls back to the default one: id 42 reads as "Tobble 0000042".
#define DAILY_NAME "COALESCE(p.name, printf('Tobble %07d', p.id))"

// Reads three times on the connection the caller hands in. A player with no run that day gets the
// day's player count, while best and rank keep the defaults of DailyStanding.
DailyStanding ReadStanding(SqliteDatabase& db, const std::string& day, std::int64_t playerId) {
    DailyStanding standing;
    auto players = db.Prepare("SELECT COUNT(*) FROM daily_best WHERE day = ?1");
    players.Bind(1, day);
    if (players.Step()) standing.players = players.Int(0);
    auto mine = db.Prepare("SELECT score FROM daily_best WHERE day = ?1 AND player_id = ?2");
    mine.Bind(1, day).Bind(2, playerId);
    if (!mine.Step()) return standing;
    standing.best = mine.Int(0);
    // Ranked as the world boards: higher scores first, equal scores in account order.
    auto ahead = db.Prepare(
        "SELECT COUNT(*) FROM daily_best WHERE day = ?1 AND (score > ?2 OR (score = ?2 AND player_id < ?3))");
    ahead.Bind(1, day).Bind(2, standing.best).Bind(3, playerId);
    // The rank is one more than the runs ahead. With 900 by account 5 and 700 by accounts 3 and 8,
    // account 8 has two ahead and ranks 3. The cap at kNoRank comes before the cast, so a large
    // count cannot overflow int.
    if (ahead.Step()) standing.rank = static_cast<int>(std::min<std::int64_t>(ahead.Int(0) + 1, BoardRow::kNoRank));
    return standing;
}

// Takes only the first row of a query already bound. Both queries of DailyGhostFor must select
// name, score and track in this order.
std::optional<DailyGhost> ReadGhost(SqliteStatement& query) {
    if (!query.Step()) return std::nullopt;
    return DailyGhost{query.Text(0), query.Int(1), query.Text(2)};
}

}  // namespace

std::int64_t SqliteStore::DailySeed(const std::string& day, std::int64_t candidate, std::int64_t now) {
    std::lock_guard lock(mutex_);
    db_.Prepare("INSERT INTO daily_seeds (day, seed, created_at) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING")
        .Bind(1, day).Bind(2, candidate).Bind(3, now).Run();
    // Read back because the insert does nothing when the day already has a seed: after 7 is
    // stored, a call with candidate 9 still returns 7.
    auto seed = db_.Prepare("SELECT seed FROM daily_seeds WHERE day = ?1");
    seed.Bind(1, day);
    return seed.Step() ? seed.Int(0) : candidate;
}

bool SqliteStore::KeepDailyRun(const DailyRun& run) {
    std::lock_guard lock(mutex_);
    // The WHERE on the update keeps the stored row whole unless the new score is strictly higher.
    // A second 500 after a first 500 leaves the older track and time in place, so score and ghost
    // stay from the same run.
    db_.Prepare(
          "INSERT INTO daily_best (day, player_id, score, track, updated_at) VALUES (?1, ?2, ?3, ?4, ?5) "
          "ON CONFLICT (day, player_id) DO UPDATE SET score = excluded.score, track = excluded.track, "
          "updated_at = excluded.updated_at WHERE excluded.score > daily_best.score")
        .Bind(1, run.day).Bind(2, run.playerId).Bind(3, run.score).Bind(4, run.track).Bind(5, run.now)
        .Run();
    // A conflict whose WHERE fails changes no row, so this is true for a first run or a better
    // one. The lock is still held, so no other write through this connection can alter the count
    // in between.
    return db_.Changes() > 0;
}

DailyStanding SqliteStore::DailyStandingOf(const std::string& day, std::int64_t playerId) {
    return readers_.Read([&](SqliteDatabase& db) { return ReadStanding(db, day, playerId); });
}

std::vector<BoardRow> SqliteStore::TopOfDaily(const std::string& day, int count) {
    return readers_.Read([&](SqliteDatabase& db) {
        std::vector<BoardRow> rows;
        auto query = db.Prepare("SELECT d.player_id, " DAILY_NAME ", d.score FROM daily_best d "
                                "JOIN players p ON p.id = d.player_id WHERE d.day = ?1 "
                                "ORDER BY d.score DESC, d.player_id LIMIT ?2");
        query.Bind(1, day).Bind(2, std::int64_t{count});
        while (query.Step()) {
            BoardRow row;
            // Numbered by position, which agrees with the rank from ReadStanding because both
            // order by score and then by account.
            row.rank = static_cast<int>(rows.size()) + 1;
            row.playerId = query.Int(0);
            row.name = query.Text(1);
            row.score = query.Int(2);
            rows.push_back(std::move(row));
        }
        return rows;
    });
}

std::optional<DailyGhost> SqliteStore::DailyGhostFor(const std::string& day, std::int64_t playerId) {
    return readers_.Read([&](SqliteDatabase& db) -> std::optional<DailyGhost> {
        if (playerId > 0) {
            // A pair is stored once, so the CASE picks whichever end is not the player: for player
            // 7, the row (3, 7) gives 3. Only accepted relations (status 1) with a non-empty track
            // take part.
            auto friends = db.Prepare(
                "SELECT " DAILY_NAME ", d.score, d.track FROM friend_relations r "
                "JOIN daily_best d ON d.day = ?1 AND d.player_id = CASE WHEN r.low_id = ?2 THEN r.high_id ELSE r.low_id END "
                "JOIN players p ON p.id = d.player_id "
                "WHERE (r.low_id = ?2 OR r.high_id = ?2) AND r.status = 1 AND d.track != '' "
                "ORDER BY d.score DESC, d.player_id LIMIT 1");
            friends.Bind(1, day).Bind(2, playerId);
            // A friend's ghost wins even over a higher score elsewhere; the world query runs only
            // when no friend has a track that day.
            if (auto ghost = ReadGhost(friends)) return ghost;
        }
        auto world = db.Prepare("SELECT " DAILY_NAME ", d.score, d.track FROM daily_best d "
                                "JOIN players p ON p.id = d.player_id "
                                "WHERE d.day = ?1 AND d.player_id != ?2 AND d.track != '' "
                                "ORDER BY d.score DESC, d.player_id LIMIT 1");
        world.Bind(1, day).Bind(2, playerId);
        return ReadGhost(world);
    });
}

#undef DAILY_NAME

}  // namespace server
