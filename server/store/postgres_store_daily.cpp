// The daily run in the PostgreSQL store: the same tables as SQLite's. The day's seed is inserted once
// (ON CONFLICT), so every process reads the seed the first one stored; a run is kept in one statement
// that raises the player's best of the day only when higher.
#include <algorithm>

#include "server/store/postgres_store.h"

namespace server {
namespace {

// Expects the query around it to join players under the alias p. An account whose name is still
// null shows as 'Tobble ' and digits made from its id, so no query here hands out a null name.
#define PG_DAILY_NAME "COALESCE(p.name, 'Tobble ' || " PG_SEVEN_DIGITS("p.id") ")"

// Under repeatable read all statements of one transaction see the same state, so the two lookups
// of DailyGhostFor cannot disagree about a run that arrives between them.
constexpr std::string_view kSnapshot = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

// Takes the first row only and needs the columns in the order name, score, track. No row gives
// nullopt, which lets DailyGhostFor go on to its next query.
std::optional<DailyGhost> ReadGhost(const PostgresRows& rows) {
    if (rows.empty()) return std::nullopt;
    return DailyGhost{rows.Text(0, 0), rows.Int(0, 1), rows.Text(0, 2)};
}

}  // namespace

// The candidate is only an offer: callers must use the returned seed, which may be another
// process's.
std::int64_t PostgresStore::DailySeed(const std::string& day, std::int64_t candidate, std::int64_t now) {
    return pool_.Transaction([&](PostgresConnection& db) {
        // If one process stored 7 and this one offers 9, the insert changes nothing and the read
        // below returns 7.
        db.Run("INSERT INTO daily_seeds (day, seed, created_at) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
               PostgresParams().Add(day).Add(candidate).Add(now));
        const auto rows = db.Query("SELECT seed FROM daily_seeds WHERE day = $1", PostgresParams().Add(day));
        return rows.empty() ? candidate : rows.Int(0, 0);
    });
}

// True when the run became the player's best of the day, as a first run or a higher one.
bool PostgresStore::KeepDailyRun(const DailyRun& run) {
    return pool_.Transaction([&](PostgresConnection& db) {
        // The comparison sits inside the upsert, so two runs arriving together cannot overwrite a
        // higher score with a lower one. With 500 stored, a run of 500 or 400 changes no row and
        // gives false; 501 replaces score and track together, so the track belongs to the score
        // beside it.
        return db.Run("INSERT INTO daily_best AS d (day, player_id, score, track, updated_at) VALUES ($1, $2, $3, $4, $5) "
                      "ON CONFLICT (day, player_id) DO UPDATE SET score = excluded.score, track = excluded.track, "
                      "updated_at = excluded.updated_at WHERE excluded.score > d.score",
                      PostgresParams().Add(run.day).Add(run.playerId).Add(run.score).Add(run.track).Add(run.now)) > 0;
    });
}

DailyStanding PostgresStore::DailyStandingOf(const std::string& day, std::int64_t playerId) {
    return pool_.Transaction(
        [&](PostgresConnection& db) {
            DailyStanding standing;
            // The one-row subselect on the left of the join guarantees a result row even for a
            // player without a run, so the day's player count still arrives. Ahead of a player are
            // higher scores, then equal scores with a lower id: with 900 (id 4), 700 (id 2) and
            // 700 (id 9), id 9 has two ahead and ranks 3.
            const auto rows = db.Query(
                "SELECT (SELECT COUNT(*) FROM daily_best WHERE day = $1), m.score, "
                "  (SELECT COUNT(*) FROM daily_best o WHERE o.day = $1 "
                "   AND (o.score > m.score OR (o.score = m.score AND o.player_id < m.player_id))) "
                "FROM (SELECT 1) one LEFT JOIN daily_best m ON m.day = $1 AND m.player_id = $2",
                PostgresParams().Add(day).Add(playerId));
            standing.players = rows.Int(0, 0);
            // No run that day: best and rank keep their defaults, only the player count is filled.
            if (rows.IsNull(0, 1)) return standing;
            standing.best = rows.Int(0, 1);
            // The limit is applied in 64 bits before the cast, so a huge count cannot wrap the
            // int.
            standing.rank = static_cast<int>(std::min<std::int64_t>(rows.Int(0, 2) + 1, BoardRow::kNoRank));
            return standing;
        },
        kSnapshot);
}

// Sorts by the same rule as the count in DailyStandingOf, score first and then the lower id. One
// statement sees one state by itself, so no snapshot transaction is opened.
std::vector<BoardRow> PostgresStore::TopOfDaily(const std::string& day, int count) {
    return pool_.Use([&](PostgresConnection& db) {
        const auto rows = db.Query("SELECT d.player_id, " PG_DAILY_NAME ", d.score FROM daily_best d "
                                   "JOIN players p ON p.id = d.player_id WHERE d.day = $1 "
                                   "ORDER BY d.score DESC, d.player_id LIMIT $2",
                                   PostgresParams().Add(day).Add(count));
        std::vector<BoardRow> top;
        for (int i = 0; i < rows.size(); ++i) {
            BoardRow row;
            // Equal scores do not share a rank: two players with 700 behind one with 900 get 2 and
            // 3.
            row.rank = i + 1;
            row.playerId = rows.Int(i, 0);
            row.name = rows.Text(i, 1);
            row.score = rows.Int(i, 2);
            top.push_back(std::move(row));
        }
        return top;
    });
}

// Prefers the best run among the player's friends and falls back to the best of everyone else.
std::optional<DailyGhost> PostgresStore::DailyGhostFor(const std::string& day, std::int64_t playerId) {
    return pool_.Transaction(
        [&](PostgresConnection& db) -> std::optional<DailyGhost> {
            // An id of zero or less has no friends to look up and goes straight to the general
            // query.
            if (playerId > 0) {
                // A pair is stored once, with the player on either side, so the CASE picks the
                // other id. Status 1 leaves out requests still waiting for an answer.
                const auto friends = db.Query(
                    "SELECT " PG_DAILY_NAME ", d.score, d.track FROM friend_relations r "
                    "JOIN daily_best d ON d.day = $1 "
                    "  AND d.player_id = CASE WHEN r.low_id = $2 THEN r.high_id ELSE r.low_id END "
                    "JOIN players p ON p.id = d.player_id "
                    "WHERE (r.low_id = $2 OR r.high_id = $2) AND r.status = 1 AND d.track <> '' "
                    "ORDER BY d.score DESC, d.player_id LIMIT 1",
                    PostgresParams().Add(day).Add(playerId));
                if (auto ghost = ReadGhost(friends)) return ghost;
            }
            // Reached when no friend has a run that fits. The player's own run is excluded, so
            // nobody is given their own ghost.
            return ReadGhost(db.Query("SELECT " PG_DAILY_NAME ", d.score, d.track FROM daily_best d "
                                      "JOIN players p ON p.id = d.player_id "
                                      "WHERE d.day = $1 AND d.player_id <> $2 AND d.track <> '' "
                                      "ORDER BY d.score DESC, d.player_id LIMIT 1",
                                      PostgresParams().Add(day).Add(playerId)));
        },
        kSnapshot);
}

#undef PG_DAILY_NAME

}  // namespace server
