// Verified and unverified bests and the daily run in the store (SQLite; PostgreSQL in the suite's second
// run): the boards hold what they are asked to hold, the ranks follow, and the daily board's ties, ghosts
// and seeds are the same for every process.
#include <gtest/gtest.h>

#include "server/store/migrations.h"
#include "server/store/postgres_database.h"
#include "server/store/sqlite_database.h"
#include "tests/server/test_store.h"
#include "tests/support/temp_folder.h"

namespace {

using server::BoardKind;
using server::BoardRow;
using server::DailyRun;
using server::ResultUpload;
using server::Verdict;

class VerifiedStoreTest : public ::testing::Test {
protected:
    VerifiedStoreTest() : store_(test_support::OpenTestStore(folder_ / "verified.sqlite3")) {}

    std::int64_t NewPlayer(const std::string& name) {
        const auto id = store_->CreatePlayer("udid", "code-" + name, 1);
        EXPECT_TRUE(id);
        EXPECT_TRUE(store_->RenamePlayer(*id, name, name, 1));
        return *id;
    }

    Verdict Best(std::int64_t player, std::int64_t score, const std::string& digest, bool verified) {
        ResultUpload upload;
        upload.playerId = player;
        upload.best = ResultUpload::Best{score, 1000, digest, 0, verified};
        upload.now = 100;
        return store_->ApplyResult(upload, 3).best;
    }

    std::vector<std::pair<std::string, std::int64_t>> Top(BoardKind kind) {
        std::vector<std::pair<std::string, std::int64_t>> rows;
        for (const BoardRow& row : store_->TopOfBoard(kind, 100)) rows.emplace_back(row.name, row.score);
        return rows;
    }

    void MakeFriends(std::int64_t a, std::int64_t b) {
        server::FriendLimits limits;
        ASSERT_EQ(store_->RequestFriend({a, b, "hi", 10, 0, limits}), server::FriendChange::Done);
        ASSERT_EQ(store_->AcceptFriend(b, a, 0, 100, 11), server::FriendChange::Done);
    }

    DailyRun Daily(const std::string& day, std::int64_t player, std::int64_t score, std::string track = "track") {
        return DailyRun{day, player, score, std::move(track), 100};
    }

    test_support::TempFolder folder_{"floebolt-verified-store"};
    std::unique_ptr<server::Store> store_;
};

TEST_F(VerifiedStoreTest, BoardsHoldVerifiedBestsUnlessUnverifiedOnesAreListedToo) {
    const std::int64_t ann = NewPlayer("Ann"), bob = NewPlayer("Bob");
    EXPECT_EQ(Best(ann, 5000, "a1", true), Verdict::Counted);
    EXPECT_EQ(Best(bob, 9000, "b1", false), Verdict::CountedUnverified);
    // Ann's unverified run above her verified best raises only her listed-with-unverified score.
    EXPECT_EQ(Best(ann, 7000, "a2", false), Verdict::CountedUnverified);
    // A verified run below it raises her verified best and leaves the other.
    EXPECT_EQ(Best(ann, 6000, "a3", true), Verdict::Counted);

    using Rows = std::vector<std::pair<std::string, std::int64_t>>;
    EXPECT_EQ(Top(BoardKind::Best), (Rows{{"Ann", 6000}}));
    EXPECT_EQ(Top(BoardKind::AnyBest), (Rows{{"Bob", 9000}, {"Ann", 7000}}));
    const auto bobsBoard = store_->PlayerBoardOf(BoardKind::Best, bob, 3);
    EXPECT_EQ(bobsBoard.mine.rank, BoardRow::kNoRank);
    EXPECT_EQ(bobsBoard.mine.score, 0);
    EXPECT_EQ(store_->PlayerBoardOf(BoardKind::Best, ann, 3).mine.rank, 1);
    // The save copy's best follows every counted best.
    EXPECT_EQ(store_->PlayerById(bob)->save.bestScore, 9000);

    const auto standing = store_->BestStandingOf(ann, "a2");
    EXPECT_TRUE(standing.digestCounted);
    EXPECT_EQ(standing.verifiedBest, 6000);
    EXPECT_FALSE(store_->BestStandingOf(bob, "a2").digestCounted);
    EXPECT_EQ(store_->BestStandingOf(bob, "b1").verifiedBest, 0);

    store_->ListUnverifiedBests(true);
    EXPECT_EQ(Top(BoardKind::Best), (Rows{{"Bob", 9000}, {"Ann", 7000}}));
    EXPECT_EQ(store_->PlayerBoardOf(BoardKind::Best, ann, 3).mine.rank, 2);
    // A best taken off the board leaves both boards.
    EXPECT_TRUE(store_->RemoveFromBoard(bob, BoardKind::Best, 200));
    EXPECT_EQ(Top(BoardKind::Best), (Rows{{"Ann", 7000}}));
    store_->ListUnverifiedBests(false);
    EXPECT_EQ(Top(BoardKind::Best), (Rows{{"Ann", 6000}}));
}

TEST_F(VerifiedStoreTest, TheDailyBoardKeepsEachPlayersHighestRunOfTheDayAndRanksTiesByAccount) {
    const std::int64_t ann = NewPlayer("Ann"), bob = NewPlayer("Bob"), cy = NewPlayer("Cy");
    const std::string day = "2027-01-01";
    EXPECT_TRUE(store_->KeepDailyRun(Daily(day, bob, 3000)));
    EXPECT_TRUE(store_->KeepDailyRun(Daily(day, ann, 3000)));
    EXPECT_FALSE(store_->KeepDailyRun(Daily(day, ann, 2999, "lower")));  // not above: kept as it was
    EXPECT_FALSE(store_->KeepDailyRun(Daily(day, ann, 3000, "equal")));
    EXPECT_TRUE(store_->KeepDailyRun(Daily(day, cy, 5000)));
    EXPECT_TRUE(store_->KeepDailyRun(Daily("2026-12-31", ann, 9000)));  // another day's board

    const auto top = store_->TopOfDaily(day, 100);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].name, "Cy");
    EXPECT_EQ(top[1].name, "Ann");  // the older account first at the same score
    EXPECT_EQ(top[2].name, "Bob");
    EXPECT_EQ(top[2].rank, 3);
    const auto mine = store_->DailyStandingOf(day, bob);
    EXPECT_EQ(mine.best, 3000);
    EXPECT_EQ(mine.rank, 3);
    EXPECT_EQ(mine.players, 3);
    const auto none = store_->DailyStandingOf("2027-01-02", bob);
    EXPECT_EQ(none.best, 0);
    EXPECT_EQ(none.rank, 0);
    EXPECT_EQ(none.players, 0);
}

TEST_F(VerifiedStoreTest, TheGhostIsAFriendsBestRunOfTheDayElseTheWorldsButNeverThePlayersOwn) {
    const std::int64_t ann = NewPlayer("Ann"), bob = NewPlayer("Bob"), cy = NewPlayer("Cy"), dee = NewPlayer("Dee");
    const std::string day = "2027-01-01";
    ASSERT_FALSE(store_->DailyGhostFor(day, ann));
    store_->KeepDailyRun(Daily(day, ann, 9000, "ann's"));
    store_->KeepDailyRun(Daily(day, bob, 4000, "bob's"));
    store_->KeepDailyRun(Daily(day, cy, 6000, ""));  // its track was over the cap: no ghost of it
    MakeFriends(ann, bob);
    MakeFriends(cy, ann);
    // Ann races her friend Bob (Cy has no track); Bob races Ann; Dee, with no friends, the world's best;
    // nobody (no session) the world's best too; Ann alone on a day races nobody.
    EXPECT_EQ(store_->DailyGhostFor(day, ann)->name, "Bob");
    EXPECT_EQ(store_->DailyGhostFor(day, ann)->track, "bob's");
    EXPECT_EQ(store_->DailyGhostFor(day, bob)->name, "Ann");
    EXPECT_EQ(store_->DailyGhostFor(day, dee)->name, "Ann");
    EXPECT_EQ(store_->DailyGhostFor(day, 0)->score, 9000);
    store_->KeepDailyRun(Daily("2027-01-02", ann, 100));
    EXPECT_FALSE(store_->DailyGhostFor("2027-01-02", ann));
    // A pending request is no friendship.
    server::FriendLimits limits;
    ASSERT_EQ(store_->RequestFriend({dee, bob, "hi", 10, 0, limits}), server::FriendChange::Done);
    EXPECT_EQ(store_->DailyGhostFor(day, dee)->name, "Ann");
}

TEST_F(VerifiedStoreTest, TheDaysSeedIsTheFirstOneStoredAndOldDaysArePruned) {
    EXPECT_EQ(store_->DailySeed("2027-01-01", 111, 1), 111);
    EXPECT_EQ(store_->DailySeed("2027-01-01", 222, 2), 111);  // another process's draw loses
    EXPECT_EQ(store_->DailySeed("2027-01-02", 333, 3), 333);
    const std::int64_t ann = NewPlayer("Ann");
    store_->KeepDailyRun(Daily("2027-01-01", ann, 100));
    store_->KeepDailyRun(Daily("2027-01-02", ann, 200));
    server::PruneCutoffs cutoffs;
    cutoffs.now = 1;
    cutoffs.dailyBefore = "2027-01-02";
    EXPECT_EQ(store_->Prune(cutoffs).dailyRuns, 1);
    EXPECT_EQ(store_->DailyStandingOf("2027-01-01", ann).best, 0);
    EXPECT_EQ(store_->DailyStandingOf("2027-01-02", ann).best, 200);
    EXPECT_EQ(store_->DailySeed("2027-01-01", 444, 4), 444);  // its seed went with it
    EXPECT_EQ(store_->DailySeed("2027-01-02", 555, 5), 333);
}

// A database from before verification keeps its bests, unverified: off the boards until the operator
// lists unverified bests, and ranked right when listed.
TEST(VerifiedMigration, BestsCountedBeforeVerificationStayUnverified) {
    test_support::TempFolder folder("floebolt-verified-migration");
    const auto before = server::SchemaMigrations().first(11);
    std::unique_ptr<server::Store> store;
    if (test_support::TestsUsePostgres()) {
        const std::string database = test_support::PostgresCluster::Shared().NewDatabase();
        {
            server::PostgresConnection db(database);
            ASSERT_EQ(server::ApplyMigrations(db, before), 11);
            db.Exec("INSERT INTO players (id, name, udid, friend_code, best_score, created_at, updated_at) "
                    "VALUES (1, 'Ann', 'u', 'c1', 800, 1, 1), (2, 'Bob', 'u', 'c2', 900, 1, 1);"
                    "INSERT INTO board_best (player_id, score, end_time, updated_at) VALUES (1, 800, 1, 1), (2, 900, 1, 1);");
        }
        store = std::make_unique<server::PostgresStore>(database, 1);
    } else {
        const auto file = folder / "old.sqlite3";
        {
            server::SqliteDatabase db(file);
            ASSERT_EQ(server::ApplyMigrations(db, before), 11);
            db.Exec("INSERT INTO players (id, name, udid, friend_code, best_score, created_at, updated_at) "
                    "VALUES (1, 'Ann', 'u', 'c1', 800, 1, 1), (2, 'Bob', 'u', 'c2', 900, 1, 1);"
                    "INSERT INTO board_best (player_id, score, end_time, updated_at) VALUES (1, 800, 1, 1), (2, 900, 1, 1);");
        }
        store = std::make_unique<server::SqliteStore>(file);
    }
    EXPECT_TRUE(store->TopOfBoard(BoardKind::Best, 100).empty());
    EXPECT_EQ(store->PlayerBoardOf(BoardKind::Best, 1, 3).mine.rank, BoardRow::kNoRank);
    store->ListUnverifiedBests(true);
    const auto top = store->TopOfBoard(BoardKind::Best, 100);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].name, "Bob");
    EXPECT_EQ(store->PlayerBoardOf(BoardKind::Best, 1, 3).mine.rank, 2);
    // A verified best then counts on both boards.
    store->ListUnverifiedBests(false);
    ResultUpload upload;
    upload.playerId = 1;
    upload.best = ResultUpload::Best{850, 2, "run", 0, true};
    upload.now = 3;
    EXPECT_EQ(store->ApplyResult(upload, 3).bestAfter.mine.rank, 1);
    EXPECT_EQ(store->TopOfBoard(BoardKind::Best, 100).at(0).score, 850);
}

}  // namespace
