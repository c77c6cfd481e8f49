// The world boards in the PostgreSQL store: the same tables and count trees as SQLite's. A result upload
// locks its player's row first, so two uploads of one player (through any process) take turns, then applies
// all of it in one transaction; the rank reads of the reply see its own writes and what others committed.
#include <algorithm>
#include <limits>

#include "server/store/postgres_board_reads.h"
#include "server/store/postgres_store.h"

namespace server {
namespace {

// A player's name as the boards show it; an account whose naming never finished shows its default name.
#define PG_BOARD_NAME(table) "COALESCE(" table ".name, 'Tobble ' || " PG_SEVEN_DIGITS(table ".id") ")"

// The players ranked above one on board $1 (0 best, 1 total) with the score `score` and the number
// `player`, read from the count trees as the SQLite store reads them: higher scores from the score tree,
// then the ties with a lower number. Each level is its own lateral sum, so each is one range of the trees'
// keys (board, level, bucket) whatever the planner thinks of the trees' size. The ranges are written
// without "+ 1", which would overflow at the largest score.
#define PG_AHEAD(score, player)                                                                                 \
    "((SELECT COALESCE(SUM(n.players), 0) FROM board_rank_levels l, LATERAL ("                                  \
    "    SELECT SUM(c.players) AS players FROM board_rank_counts c WHERE c.board = $1::integer "                 \
    "    AND c.level = l.level AND c.bucket > (" score " >> (4 * l.level)) "                                     \
    "    AND c.bucket <= ((" score " >> (4 * l.level)) | 15)) n WHERE l.level < 16)"                             \
    " + (SELECT COALESCE(SUM(r.players), 0) FROM board_rank_ties r "                                             \
    "    WHERE r.board = $1::integer AND r.score = " score " AND r.level = 16 AND r.bucket = 0) - 1"            \
    " - (SELECT COALESCE(SUM(n.players), 0) FROM board_rank_levels l, LATERAL ("                                 \
    "    SELECT SUM(t.players) AS players FROM board_rank_ties t WHERE t.board = $1::integer "                   \
    "    AND t.score = " score " AND t.level = l.level AND t.bucket > (" player " >> (4 * l.level)) "            \
    "    AND t.bucket <= ((" player " >> (4 * l.level)) | 15)) n WHERE l.level < 16))"

struct BoardQueries {
    const char* top;  // $1 = count: player id, name, score in board order
    // $1 = board, $2 = player: the player's name, score (null: no row) and the players ranked above it, in
    // one round trip
    const char* row;
};

// Every counted best (board 0 of the count trees), verified or not.
constexpr BoardQueries kAnyBest{
    "SELECT b.player_id, " PG_BOARD_NAME("p") ", b.score FROM board_best b JOIN players p ON p.id = b.player_id "
    "WHERE b.score > 0 ORDER BY b.score DESC, b.player_id LIMIT $1",
    "SELECT " PG_BOARD_NAME("p") ", b.score, " PG_AHEAD("b.score", "p.id") " "
    "FROM players p LEFT JOIN board_best b ON b.player_id = p.id WHERE p.id = $2",
};

// The verified bests (board 2).
constexpr BoardQueries kBest{
    "SELECT b.player_id, " PG_BOARD_NAME("p") ", b.verified_score FROM board_best b JOIN players p ON p.id = b.player_id "
    "WHERE b.verified_score > 0 ORDER BY b.verified_score DESC, b.player_id LIMIT $1",
    "SELECT " PG_BOARD_NAME("p") ", b.verified_score, " PG_AHEAD("b.verified_score", "p.id") " "
    "FROM players p LEFT JOIN board_best b ON b.player_id = p.id WHERE p.id = $2",
};

constexpr BoardQueries kTotal{
    "SELECT p.id, " PG_BOARD_NAME("p") ", p.total_score FROM players p "
    "WHERE p.total_score > 0 ORDER BY p.total_score DESC, p.id LIMIT $1",
    "SELECT " PG_BOARD_NAME("p") ", p.total_score, " PG_AHEAD("p.total_score", "p.id") " FROM players p WHERE p.id = $2",
};

const BoardQueries& QueriesOf(BoardKind kind) {
    return kind == BoardKind::Best ? kBest : kind == BoardKind::AnyBest ? kAnyBest : kTotal;
}

// The board's number in the count trees.
int BoardNumber(BoardKind kind) { return kind == BoardKind::Best ? 2 : kind == BoardKind::AnyBest ? 0 : 1; }

int ClampRank(std::int64_t rank) { return rank > BoardRow::kNoRank ? BoardRow::kNoRank : static_cast<int>(rank); }

std::vector<BoardRow> ReadTop(PostgresConnection& db, BoardKind kind, int count) {
    const auto rows = db.Query(QueriesOf(kind).top, PostgresParams().Add(count));
    std::vector<BoardRow> top;
    for (int i = 0; i < rows.size(); ++i) {
        BoardRow row;
        row.rank = ClampRank(i + 1);
        row.playerId = rows.Int(i, 0);
        row.name = rows.Text(i, 1);
        row.score = rows.Int(i, 2);
        top.push_back(std::move(row));
    }
    return top;
}

}  // namespace

BoardRow ReadPlayerRow(PostgresConnection& db, BoardKind kind, std::int64_t playerId) {
    BoardRow mine;
    mine.playerId = playerId;
    const auto rows =
        db.Query(QueriesOf(kind).row, PostgresParams().Add(BoardNumber(kind)).Add(playerId));
    if (rows.empty()) return mine;
    mine.name = rows.Text(0, 0);
    if (rows.IsNull(0, 1) || rows.Int(0, 1) <= 0) return mine;  // not on the board
    mine.score = rows.Int(0, 1);
    mine.rank = ClampRank(rows.Int(0, 2) + 1);
    return mine;
}

namespace {

PlayerBoard ReadPlayerBoard(PostgresConnection& db, BoardKind kind, std::int64_t playerId, int topCount) {
    return {ReadTop(db, kind, topCount), ReadPlayerRow(db, kind, playerId)};
}

void ApplyBest(PostgresConnection& db, const ResultUpload& upload, ResultOutcome& outcome) {
    if (!upload.best) return;
    // A run text counts once: the same text in another upload was counted before.
    if (db.Run("INSERT INTO board_run_digests (player_id, digest) VALUES ($1, $2) ON CONFLICT DO NOTHING",
               PostgresParams().Add(upload.playerId).Add(upload.best->digest)) == 0) {
        outcome.best = Verdict::CountedBefore;
        return;
    }
    // Every counted best raises the score; a verified one the verified score too.
    db.Run("INSERT INTO board_best AS b (player_id, score, verified_score, end_time, updated_at) "
           "VALUES ($1, $2, CASE WHEN $5::integer = 1 THEN $2::bigint ELSE 0 END, $3, $4) "
           "ON CONFLICT (player_id) DO UPDATE SET score = GREATEST(b.score, excluded.score), "
           "verified_score = GREATEST(b.verified_score, excluded.verified_score), "
           "end_time = CASE WHEN excluded.score > b.score THEN excluded.end_time ELSE b.end_time END, "
           "updated_at = excluded.updated_at "
           "WHERE excluded.score > b.score OR excluded.verified_score > b.verified_score",
           PostgresParams().Add(upload.playerId).Add(upload.best->score).Add(upload.best->endTime).Add(upload.now)
               .Add(upload.best->verified ? 1 : 0));
    // The save copy's best follows the board, so a refresh never lowers the game's best.
    db.Run("UPDATE players SET best_score = GREATEST(best_score, $2) WHERE id = $1",
           PostgresParams().Add(upload.playerId).Add(upload.best->score));
    outcome.best = upload.best->verified ? Verdict::Counted : Verdict::CountedUnverified;
}

// The device's running total says how much of the increment is new: a resent increment (its reply was
// lost) counts only the runs added since.
void ApplyTotal(PostgresConnection& db, const ResultUpload& upload, ResultOutcome& outcome) {
    if (!upload.total) return;
    const ResultUpload::Total& t = *upload.total;
    const auto counted = db.Query("SELECT counted FROM board_total_sequences WHERE player_id = $1 AND device = $2",
                                  PostgresParams().Add(upload.playerId).Add(t.device));
    const std::int64_t before = counted.empty() ? 0 : counted.Int(0, 0);
    if (t.sequence <= before) {
        outcome.total = Verdict::CountedBefore;
        return;
    }
    const std::int64_t gain = std::min(t.increment, t.sequence - before);
    db.Run("INSERT INTO board_total_sequences (player_id, device, counted) VALUES ($1, $2, $3) "
           "ON CONFLICT (player_id, device) DO UPDATE SET counted = excluded.counted",
           PostgresParams().Add(upload.playerId).Add(t.device).Add(t.sequence));
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The total saturates instead of wrapping.
    db.Run("UPDATE players SET total_score = CASE WHEN $2::bigint - total_score < $3::bigint THEN $2::bigint "
           "ELSE total_score + $3::bigint END, updated_at = $4 WHERE id = $1",
           PostgresParams().Add(upload.playerId).Add(kMax).Add(gain).Add(upload.now));
    outcome.total = Verdict::Counted;
}

// The counts of the save upload; the scores come only from the checked texts.
void ApplyProgress(PostgresConnection& db, const ResultUpload& upload) {
    if (!upload.save) return;
    const SaveFields& u = *upload.save;
    db.Run("UPDATE players SET "
           "  fish = GREATEST(fish, $2), big_fish = GREATEST(big_fish, $3), snow = GREATEST(snow, $4), "
           "  all_bonus = GREATEST(all_bonus, $5), dist = GREATEST(dist, $6), video_count = GREATEST(video_count, $7), "
           "  wait_count = GREATEST(wait_count, $8), play_count = GREATEST(play_count, $9), "
           "  last_save_digest = $10, updated_at = $11 "
           "WHERE id = $1",
           PostgresParams().Add(upload.playerId).Add(u.fish).Add(u.bigFish).Add(u.snow).Add(u.allBonus).Add(u.dist)
               .Add(u.videoCount).Add(u.waitCount).Add(u.playCount).Add(upload.saveDigest).Add(upload.now));
}

// The lifetime best world ranks of the save copy never go up.
void KeepBestRanks(PostgresConnection& db, std::int64_t playerId, int highRank, int totalRank) {
    db.Run("UPDATE players SET world_high_rank = LEAST(world_high_rank, $2), "
           "world_total_rank = LEAST(world_total_rank, $3) WHERE id = $1",
           PostgresParams().Add(playerId).Add(highRank).Add(totalRank));
}

// One snapshot for every statement of a board read.
constexpr std::string_view kSnapshot = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";

}  // namespace

ResultOutcome PostgresStore::ApplyResult(const ResultUpload& upload, int topCount) {
    return pool_.Transaction([&](PostgresConnection& db) {
        ResultOutcome outcome;
        db.Query("SELECT id FROM players WHERE id = $1 FOR UPDATE", PostgresParams().Add(upload.playerId));
        outcome.bestBefore = ReadPlayerBoard(db, Listed(BoardKind::Best), upload.playerId, topCount);
        outcome.totalBefore = ReadPlayerBoard(db, BoardKind::Total, upload.playerId, topCount);
        ApplyBest(db, upload, outcome);
        ApplyTotal(db, upload, outcome);
        ApplyProgress(db, upload);
        outcome.bestAfter = ReadPlayerBoard(db, Listed(BoardKind::Best), upload.playerId, topCount);
        outcome.totalAfter = ReadPlayerBoard(db, BoardKind::Total, upload.playerId, topCount);
        KeepBestRanks(db, upload.playerId, outcome.bestAfter.mine.rank, outcome.totalAfter.mine.rank);
        return outcome;
    });
}

PlayerBoard PostgresStore::PlayerBoardOf(BoardKind kind, std::int64_t playerId, int topCount) {
    return pool_.Transaction(
        [&](PostgresConnection& db) { return ReadPlayerBoard(db, Listed(kind), playerId, topCount); }, kSnapshot);
}

std::vector<BoardRow> PostgresStore::TopOfBoard(BoardKind kind, int count) {
    return pool_.Use([&](PostgresConnection& db) { return ReadTop(db, Listed(kind), count); });
}

BestStanding PostgresStore::BestStandingOf(std::int64_t playerId, const std::string& digest) {
    return pool_.Use([&](PostgresConnection& db) {
        const auto rows = db.Query(
            "SELECT (EXISTS (SELECT 1 FROM board_run_digests WHERE player_id = $1 AND digest = $2))::integer, "
            "COALESCE((SELECT verified_score FROM board_best WHERE player_id = $1), 0)",
            PostgresParams().Add(playerId).Add(digest));
        BestStanding standing;
        standing.digestCounted = rows.Int(0, 0) == 1;
        standing.verifiedBest = rows.Int(0, 1);
        return standing;
    });
}

}  // namespace server
