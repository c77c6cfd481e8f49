// The ranks the store reads from its count trees match the plain count over every row (higher score
// first, ties by account number), on random boards with many ties, through inserts, raises, lowerings,
// removals and deleted accounts.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "server/store/sqlite_database.h"
#include "server/store/sqlite_store.h"
#include "tests/support/temp_folder.h"

namespace {

using server::BoardKind;
using server::BoardRow;

// The ranks as they were counted before the trees: every row looked at.
constexpr const char* kPlainBest =
    "SELECT b.score, (SELECT COUNT(*) FROM board_best o WHERE o.score > b.score OR "
    "(o.score = b.score AND o.player_id < b.player_id)) + 1 FROM board_best b WHERE b.player_id = ?1";
constexpr const char* kPlainTotal =
    "SELECT p.total_score, (SELECT COUNT(*) FROM players o WHERE o.total_score > p.total_score OR "
    "(o.total_score = p.total_score AND o.id < p.id)) + 1 FROM players p WHERE p.id = ?1";

class BoardRanksTest : public ::testing::Test {
protected:
    BoardRanksTest() : store_(folder_ / "ranks.sqlite3"), db_(folder_ / "ranks.sqlite3") {}

    int PlainRank(BoardKind kind, std::int64_t player) {
        auto query = db_.Prepare(kind == BoardKind::Best ? kPlainBest : kPlainTotal);
        query.Bind(1, player);
        if (!query.Step() || query.Int(0) <= 0) return BoardRow::kNoRank;
        return static_cast<int>(query.Int(1));
    }

    void ExpectRanksMatch(const std::vector<std::int64_t>& players, const char* when) {
        for (const std::int64_t p : players)
            for (const BoardKind kind : {BoardKind::Best, BoardKind::Total})
                ASSERT_EQ(store_.PlayerBoardOf(kind, p, 0).mine.rank, PlainRank(kind, p))
                    << when << ", player " << p << (kind == BoardKind::Best ? " best" : " total");
    }

    test_support::TempFolder folder_{"floebolt-board-ranks"};
    server::SqliteStore store_;
    server::SqliteDatabase db_;  // a second connection that writes the scores as any statement could
};

TEST_F(BoardRanksTest, RanksFromTheTreesMatchThePlainCount) {
    std::mt19937_64 random(17);
    std::vector<std::int64_t> players;
    for (int i = 0; i < 400; ++i) players.push_back(*store_.CreatePlayer("udid", "code-" + std::to_string(i), 1));

    // Few distinct scores (many ties), and some across the whole range of the digits.
    const auto score = [&] {
        switch (random() % 4) {
            case 0: return static_cast<std::int64_t>(random() % 5);
            case 1: return static_cast<std::int64_t>(random() % 40) * 16;
            case 2: return static_cast<std::int64_t>(random() % 3) << 40;
            default: return static_cast<std::int64_t>(random() >> 1);
        }
    };
    const auto player = [&] { return players[random() % players.size()]; };
    for (int round = 0; round < 6; ++round) {
        db_.Exec("BEGIN");
        for (int i = 0; i < 300; ++i) {
            switch (random() % 5) {
                case 0:
                case 1:
                    db_.Prepare("INSERT INTO board_best (player_id, score, end_time, updated_at) VALUES (?1, ?2, 0, 0) "
                                "ON CONFLICT (player_id) DO UPDATE SET score = excluded.score")
                        .Bind(1, player()).Bind(2, score()).Run();
                    break;
                case 2:
                    db_.Prepare("DELETE FROM board_best WHERE player_id = ?1").Bind(1, player()).Run();
                    break;
                default:
                    db_.Prepare("UPDATE players SET total_score = ?2 WHERE id = ?1").Bind(1, player()).Bind(2, score()).Run();
            }
        }
        db_.Exec("COMMIT");
        ExpectRanksMatch(players, "after a round of writes");
    }
    // A rolled-back change leaves the counts as they were.
    db_.Exec("BEGIN");
    db_.Exec("UPDATE players SET total_score = total_score + 1");
    db_.Exec("DELETE FROM board_best");
    db_.Exec("ROLLBACK");
    ExpectRanksMatch(players, "after a rollback");
    // Deleted accounts leave both boards (their board rows go with them).
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store_.DeletePlayer(players[static_cast<std::size_t>(i) * 7]));
    std::vector<std::int64_t> left;
    for (std::size_t i = 0; i < players.size(); ++i)
        if (i % 7 != 0 || i / 7 >= 50) left.push_back(players[i]);
    ExpectRanksMatch(left, "after deleting accounts");
}

}  // namespace
