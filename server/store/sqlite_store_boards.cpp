// The world boards in the SQLite store: best scores in board_best (every counted one, and the verified one), totals on the players' rows,
// each result upload applied in one transaction (so a crash leaves all of it or none), and the ranks read
// from the count trees that triggers keep beside the scores (migration 8), in about the same time at any
// board size.
#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "server/store/sqlite_board_reads.h"
#include "server/store/sqlite_store.h"

namespace server {
namespace {

// A player's name as the boards show it; an account whose naming never finished shows its default name.
#define BOARD_NAME(table) "COALESCE(" table ".name, printf('Tobble %07d', " table ".id))"

struct BoardQueries {
    const char* top;       // ?1 = count: player id, name, score in board order
    const char* score;     // ?1 = player: the player's score (no row: none)
};

// Every counted best (board 0 of the count trees), verified or not.
constexpr BoardQueries kAnyBest{
    "SELECT b.player_id, " BOARD_NAME("p") ", b.score FROM board_best b JOIN players p ON p.id = b.player_id "
    "WHERE b.score > 0 ORDER BY b.score DESC, b.player_id LIMIT ?1",
    "SELECT score FROM board_best WHERE player_id = ?1",
};

// The verified bests (board 2).
constexpr BoardQueries kBest{
    "SELECT b.player_id, " BOARD_NAME("p") ", b.verified_score FROM board_best b JOIN players p ON p.id = b.player_id "
    "WHERE b.verified_score > 0 ORDER BY b.verified_score DESC, b.player_id LIMIT ?1",
    "SELECT verified_score FROM board_best WHERE player_id = ?1",
};

constexpr BoardQueries kTotal{
    "SELECT p.id, " BOARD_NAME("p") ", p.total_score FROM players p "
    "WHERE p.total_score > 0 ORDER BY p.total_score DESC, p.id LIMIT ?1",
    "SELECT total_score FROM players WHERE id = ?1",
};

// The players ranked above one on the board (?1 = board, ?2 = score, ?3 = player): those with a higher
// score, read from the score tree (at each level, the nodes beside the score's own with a higher digit),
// and those at the same score with a lower number: all at that score but this one, less those with a
// higher number (the player tree, read the same way). CROSS JOIN keeps the levels outside, so each level
// is one short range of the primary key.
constexpr const char* kAhead =
    "SELECT (SELECT COALESCE(SUM(c.players), 0) FROM board_rank_levels l CROSS JOIN board_rank_counts c "
    "        ON c.board = ?1 AND c.level = l.level "
    "        AND c.bucket BETWEEN (?2 >> (4 * l.level)) + 1 AND ((?2 >> (4 * l.level)) | 15) WHERE l.level < 16)"
    "     + (SELECT COALESCE(SUM(players), 0) FROM board_rank_ties "
    "        WHERE board = ?1 AND score = ?2 AND level = 16 AND bucket = 0) - 1"
    "     - (SELECT COALESCE(SUM(t.players), 0) FROM board_rank_levels l CROSS JOIN board_rank_ties t "
    "        ON t.board = ?1 AND t.score = ?2 AND t.level = l.level "
    "        AND t.bucket BETWEEN (?3 >> (4 * l.level)) + 1 AND ((?3 >> (4 * l.level)) | 15) WHERE l.level < 16)";

const BoardQueries& QueriesOf(BoardKind kind) {
    return kind == BoardKind::Best ? kBest : kind == BoardKind::AnyBest ? kAnyBest : kTotal;
}

// The board's number in the count trees.
std::int64_t BoardNumber(BoardKind kind) { return kind == BoardKind::Best ? 2 : kind == BoardKind::AnyBest ? 0 : 1; }

int ClampRank(std::int64_t rank) {
    return rank > BoardRow::kNoRank ? BoardRow::kNoRank : static_cast<int>(rank);
}

std::vector<BoardRow> ReadTop(SqliteDatabase& db, BoardKind kind, int count) {
    std::vector<BoardRow> rows;
    auto query = db.Prepare(QueriesOf(kind).top);
    query.Bind(1, std::int64_t{count});
    while (query.Step()) {
        BoardRow row;
        row.rank = ClampRank(static_cast<std::int64_t>(rows.size()) + 1);
        row.playerId = query.Int(0);
        row.name = query.Text(1);
        row.score = query.Int(2);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

BoardRow ReadPlayerRow(SqliteDatabase& db, BoardKind kind, std::int64_t playerId) {
    BoardRow mine;
    mine.playerId = playerId;
    auto name = db.Prepare("SELECT " BOARD_NAME("players") " FROM players WHERE id = ?1");
    name.Bind(1, playerId);
    if (name.Step()) mine.name = name.Text(0);

    const BoardQueries& queries = QueriesOf(kind);
    auto score = db.Prepare(queries.score);
    score.Bind(1, playerId);
    if (!score.Step() || score.Int(0) <= 0) return mine;  // not on the board
    mine.score = score.Int(0);
    auto ahead = db.Prepare(kAhead);
    ahead.Bind(1, BoardNumber(kind)).Bind(2, mine.score).Bind(3, playerId);
    if (ahead.Step()) mine.rank = ClampRank(ahead.Int(0) + 1);
    return mine;
}

namespace {

PlayerBoard ReadPlayerBoard(SqliteDatabase& db, BoardKind kind, std::int64_t playerId, int topCount) {
    return {ReadTop(db, kind, topCount), ReadPlayerRow(db, kind, playerId)};
}

void ApplyBest(SqliteDatabase& db, const ResultUpload& upload, ResultOutcome& outcome) {
    if (!upload.best) return;
    // A run text counts once: the same text in another upload was counted before.
    db.Prepare("INSERT INTO board_run_digests (player_id, digest) VALUES (?1, ?2) ON CONFLICT DO NOTHING")
        .Bind(1, upload.playerId)
        .Bind(2, upload.best->digest)
        .Run();
    if (db.Changes() == 0) {
        outcome.best = Verdict::CountedBefore;
        return;
    }
    // Every counted best raises the score; a verified one the verified score too.
    db.Prepare(
          "INSERT INTO board_best (player_id, score, verified_score, end_time, updated_at) "
          "VALUES (?1, ?2, CASE WHEN ?5 THEN ?2 ELSE 0 END, ?3, ?4) "
          "ON CONFLICT (player_id) DO UPDATE SET score = MAX(score, excluded.score), "
          "verified_score = MAX(verified_score, excluded.verified_score), "
          "end_time = CASE WHEN excluded.score > score THEN excluded.end_time ELSE end_time END, "
          "updated_at = excluded.updated_at "
          "WHERE excluded.score > board_best.score OR excluded.verified_score > board_best.verified_score")
        .Bind(1, upload.playerId)
        .Bind(2, upload.best->score)
        .Bind(3, upload.best->endTime)
        .Bind(4, upload.now)
        .Bind(5, std::int64_t{upload.best->verified ? 1 : 0})
        .Run();
    // The save copy's best follows the board, so a refresh never lowers the game's best.
    db.Prepare("UPDATE players SET best_score = MAX(best_score, ?2) WHERE id = ?1")
        .Bind(1, upload.playerId)
        .Bind(2, upload.best->score)
        .Run();
    outcome.best = upload.best->verified ? Verdict::Counted : Verdict::CountedUnverified;
}

// The device's running total says how much of the increment is new: a resent increment (its reply was
// lost) counts only the runs added since.
void ApplyTotal(SqliteDatabase& db, const ResultUpload& upload, ResultOutcome& outcome) {
    if (!upload.total) return;
    const ResultUpload::Total& t = *upload.total;
    auto counted = db.Prepare("SELECT counted FROM board_total_sequences WHERE player_id = ?1 AND device = ?2");
    counted.Bind(1, upload.playerId).Bind(2, t.device);
    const std::int64_t before = counted.Step() ? counted.Int(0) : 0;
    if (t.sequence <= before) {
        outcome.total = Verdict::CountedBefore;
        return;
    }
    const std::int64_t gain = std::min(t.increment, t.sequence - before);
    db.Prepare("INSERT INTO board_total_sequences (player_id, device, counted) VALUES (?1, ?2, ?3) "
               "ON CONFLICT (player_id, device) DO UPDATE SET counted = excluded.counted")
        .Bind(1, upload.playerId).Bind(2, t.device).Bind(3, t.sequence).Run();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // The total saturates instead of wrapping.
    db.Prepare(
          "UPDATE players SET "
          "  total_score = CASE WHEN ?2 - total_score < ?3 THEN ?2 ELSE total_score + ?3 END, updated_at = ?4 "
          "WHERE id = ?1")
        .Bind(1, upload.playerId).Bind(2, kMax).Bind(3, gain).Bind(4, upload.now)
        .Run();
    outcome.total = Verdict::Counted;
}

// The counts of the save upload; the scores come only from the checked texts.
void ApplyProgress(SqliteDatabase& db, const ResultUpload& upload) {
    if (!upload.save) return;
    const SaveFields& u = *upload.save;
    db.Prepare(
          "UPDATE players SET "
          "  fish = MAX(fish, ?2), big_fish = MAX(big_fish, ?3), snow = MAX(snow, ?4), "
          "  all_bonus = MAX(all_bonus, ?5), dist = MAX(dist, ?6), video_count = MAX(video_count, ?7), "
          "  wait_count = MAX(wait_count, ?8), play_count = MAX(play_count, ?9), "
          "  last_save_digest = ?10, updated_at = ?11 "
          "WHERE id = ?1")
        .Bind(1, upload.playerId).Bind(2, u.fish).Bind(3, u.bigFish).Bind(4, u.snow).Bind(5, u.allBonus)
        .Bind(6, u.dist).Bind(7, u.videoCount).Bind(8, u.waitCount).Bind(9, u.playCount)
        .Bind(10, upload.saveDigest).Bind(11, upload.now)
        .Run();
}

// The lifetime best world ranks of the save copy never go up.
void KeepBestRanks(SqliteDatabase& db, std::int64_t playerId, int highRank, int totalRank) {
    db.Prepare(
          "UPDATE players SET world_high_rank = MIN(world_high_rank, ?2), "
          "world_total_rank = MIN(world_total_rank, ?3) WHERE id = ?1")
        .Bind(1, playerId)
        .Bind(2, std::int64_t{highRank})
        .Bind(3, std::int64_t{totalRank})
        .Run();
}

}  // namespace

ResultOutcome SqliteStore::ApplyResult(const ResultUpload& upload, int topCount) {
    std::lock_guard lock(mutex_);
    ResultOutcome outcome;
    db_.Exec("BEGIN IMMEDIATE");
    try {
        outcome.bestBefore = ReadPlayerBoard(db_, Listed(BoardKind::Best), upload.playerId, topCount);
        outcome.totalBefore = ReadPlayerBoard(db_, BoardKind::Total, upload.playerId, topCount);
        ApplyBest(db_, upload, outcome);
        ApplyTotal(db_, upload, outcome);
        ApplyProgress(db_, upload);
        outcome.bestAfter = ReadPlayerBoard(db_, Listed(BoardKind::Best), upload.playerId, topCount);
        outcome.totalAfter = ReadPlayerBoard(db_, BoardKind::Total, upload.playerId, topCount);
        KeepBestRanks(db_, upload.playerId, outcome.bestAfter.mine.rank, outcome.totalAfter.mine.rank);
        db_.Exec("COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(db_.handle())) db_.Exec("ROLLBACK");
        throw;
    }
    return outcome;
}

// Board reads wait for no write: each on a reader connection, in one snapshot.
PlayerBoard SqliteStore::PlayerBoardOf(BoardKind kind, std::int64_t playerId, int topCount) {
    return readers_.Read([&](SqliteDatabase& db) { return ReadPlayerBoard(db, Listed(kind), playerId, topCount); });
}

std::vector<BoardRow> SqliteStore::TopOfBoard(BoardKind kind, int count) {
    return readers_.Read([&](SqliteDatabase& db) { return ReadTop(db, Listed(kind), count); });
}

BestStanding SqliteStore::BestStandingOf(std::int64_t playerId, const std::string& digest) {
    return readers_.Read([&](SqliteDatabase& db) {
        BestStanding standing;
        auto counted = db.Prepare("SELECT 1 FROM board_run_digests WHERE player_id = ?1 AND digest = ?2");
        counted.Bind(1, playerId).Bind(2, digest);
        standing.digestCounted = counted.Step();
        auto best = db.Prepare("SELECT verified_score FROM board_best WHERE player_id = ?1");
        best.Bind(1, playerId);
        if (best.Step()) standing.verifiedBest = best.Int(0);
        return standing;
    });
}

}  // namespace server
