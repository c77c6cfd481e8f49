// The ranks the store reads from its count trees match the plain count over every row (higher score
// first, ties by account number), on random boards with many ties, through inserts, raises, lowerings,
// removals and deleted accounts; on both stores, whose trees are kept by triggers of their own dialect.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "server/store/postgres_store.h"
#include "server/store/sqlite_database.h"
#include "server/store/sqlite_store.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/temp_folder.h"

namespace {

using server::BoardKind;
using server::BoardRow;

// The ranks as they were counted before the trees: every row looked at. The statements of this test are
// written so that both databases read them ("$1" before "$2").
constexpr const char* kPlainAnyBest =
    "SELECT b.score, (SELECT COUNT(*) FROM board_best o WHERE o.score > b.score OR "
    "(o.score = b.score AND o.player_id < b.player_id)) + 1 FROM board_best b WHERE b.player_id = $1";
// The verified bests: players with a verified score above 0.
constexpr const char* kPlainBest =
    "SELECT b.verified_score, (SELECT COUNT(*) FROM board_best o WHERE o.verified_score > b.verified_score OR "
    "(o.verified_score = b.verified_score AND o.player_id < b.player_id)) + 1 FROM board_best b WHERE b.player_id = $1";
constexpr const char* kPlainTotal =
    "SELECT p.total_score, (SELECT COUNT(*) FROM players o WHERE o.total_score > p.total_score OR "
    "(o.total_score = p.total_score AND o.id < p.id)) + 1 FROM players p WHERE p.id = $1";

// A second connection that writes the scores as any statement could.
class Writer {
public:
    virtual ~Writer() = default;
    virtual void Exec(const char* sql) = 0;
    virtual void Run(const char* sql, std::int64_t first, std::int64_t second) = 0;
    // The first row's two columns of a query of one value; none without a row.
    virtual std::optional<std::pair<std::int64_t, std::int64_t>> Row(const char* sql, std::int64_t value) = 0;
};

class SqliteWriter : public Writer {
public:
    explicit SqliteWriter(const std::filesystem::path& file) : db_(file) {}
    void Exec(const char* sql) override { db_.Exec(sql); }
    void Run(const char* sql, std::int64_t first, std::int64_t second) override {
        auto statement = db_.Prepare(sql);
        statement.Bind(1, first);
        if (std::string_view(sql).find("$2") != std::string_view::npos) statement.Bind(2, second);
        statement.Run();
    }
    std::optional<std::pair<std::int64_t, std::int64_t>> Row(const char* sql, std::int64_t value) override {
        auto query = db_.Prepare(sql);
        query.Bind(1, value);
        if (!query.Step()) return std::nullopt;
        return std::pair{query.Int(0), query.Int(1)};
    }

private:
    server::SqliteDatabase db_;
};

class PostgresWriter : public Writer {
public:
    explicit PostgresWriter(const std::string& conninfo) : db_(conninfo) {}
    void Exec(const char* sql) override { db_.Exec(sql); }
    void Run(const char* sql, std::int64_t first, std::int64_t second) override {
        server::PostgresParams params;
        params.Add(first);
        if (std::string_view(sql).find("$2") != std::string_view::npos) params.Add(second);
        db_.Run(sql, params);
    }
    std::optional<std::pair<std::int64_t, std::int64_t>> Row(const char* sql, std::int64_t value) override {
        const auto rows = db_.Query(sql, server::PostgresParams().Add(value));
        if (rows.empty()) return std::nullopt;
        return std::pair{rows.Int(0, 0), rows.Int(0, 1)};
    }

private:
    server::PostgresConnection db_;
};

class BoardRanksTest : public ::testing::TestWithParam<const char*> {
protected:
    BoardRanksTest() {
        if (std::string_view(GetParam()) == "postgresql") {
            const std::string database = test_support::PostgresCluster::Shared().NewDatabase();
            store_ = std::make_unique<server::PostgresStore>(database, 2);
            db_ = std::make_unique<PostgresWriter>(database);
        } else {
            store_ = std::make_unique<server::SqliteStore>(folder_ / "ranks.sqlite3");
            db_ = std::make_unique<SqliteWriter>(folder_ / "ranks.sqlite3");
        }
    }

    int PlainRank(BoardKind kind, std::int64_t player) {
        const auto row = db_->Row(kind == BoardKind::Best      ? kPlainBest
                                  : kind == BoardKind::AnyBest ? kPlainAnyBest
                                                               : kPlainTotal,
                                  player);
        if (!row || row->first <= 0) return BoardRow::kNoRank;
        return static_cast<int>(row->second);
    }

    void ExpectRanksMatch(const std::vector<std::int64_t>& players, const char* when) {
        for (const std::int64_t p : players)
            for (const BoardKind kind : {BoardKind::Best, BoardKind::AnyBest, BoardKind::Total})
                ASSERT_EQ(store_->PlayerBoardOf(kind, p, 0).mine.rank, PlainRank(kind, p))
                    << when << ", player " << p << " board " << static_cast<int>(kind);
    }

    test_support::TempFolder folder_{"floebolt-board-ranks"};
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<Writer> db_;
};

TEST_P(BoardRanksTest, RanksFromTheTreesMatchThePlainCount) {
    std::mt19937_64 random(17);
    std::vector<std::int64_t> players;
    for (int i = 0; i < 400; ++i) players.push_back(*store_->CreatePlayer("udid", "code-" + std::to_string(i), 1));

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
        db_->Exec("BEGIN");
        for (int i = 0; i < 300; ++i) {
            switch (random() % 5) {
                case 0:
                    // A verified best: both scores.
                    db_->Run("INSERT INTO board_best (player_id, score, verified_score, end_time, updated_at) "
                             "VALUES ($1, $2, $2, 0, 0) "
                             "ON CONFLICT (player_id) DO UPDATE SET score = excluded.score, verified_score = excluded.score",
                             player(), score());
                    break;
                case 1:
                    // An unverified best above the verified one; or the verified one moved alone.
                    if (random() % 2 == 0)
                        db_->Run("INSERT INTO board_best (player_id, score, end_time, updated_at) VALUES ($1, $2, 0, 0) "
                                 "ON CONFLICT (player_id) DO UPDATE SET score = excluded.score",
                                 player(), score());
                    else
                        db_->Run("UPDATE board_best SET verified_score = $1 WHERE player_id = $2", score(), player());
                    break;
                case 2:
                    db_->Run("DELETE FROM board_best WHERE player_id = $1", player(), 0);
                    break;
                default:
                    db_->Run("UPDATE players SET total_score = $1 WHERE id = $2", score(), player());
            }
        }
        db_->Exec("COMMIT");
        ExpectRanksMatch(players, "after a round of writes");
    }
    // A rolled-back change leaves the counts as they were.
    db_->Exec("BEGIN");
    db_->Exec("UPDATE players SET total_score = total_score + 1");
    db_->Exec("DELETE FROM board_best");
    db_->Exec("ROLLBACK");
    ExpectRanksMatch(players, "after a rollback");
    // Deleted accounts leave both boards (their board rows go with them).
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store_->DeletePlayer(players[static_cast<std::size_t>(i) * 7]));
    std::vector<std::int64_t> left;
    for (std::size_t i = 0; i < players.size(); ++i)
        if (i % 7 != 0 || i / 7 >= 50) left.push_back(players[i]);
    ExpectRanksMatch(left, "after deleting accounts");
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardRanksTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
