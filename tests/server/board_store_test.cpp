// The boards in the store (SQLite; PostgreSQL in the suite's second run): run texts and increments count
// once.
#include <gtest/gtest.h>

#include "tests/server/test_store.h"
#include "tests/support/temp_folder.h"

namespace {

using server::BoardKind;
using server::ResultUpload;
using server::Verdict;

class BoardStoreTest : public ::testing::Test {
protected:
    BoardStoreTest() : store_(test_support::OpenTestStore(folder_ / "boards.sqlite3")) {}

    std::int64_t NewPlayer(const std::string& name) {
        const auto id = store_->CreatePlayer("udid", "code-" + name, 1);
        EXPECT_TRUE(id);
        EXPECT_TRUE(store_->RenamePlayer(*id, name, name, 1));
        return *id;
    }

    static ResultUpload Upload(std::int64_t player, std::optional<ResultUpload::Best> best,
                               std::optional<ResultUpload::Total> total = std::nullopt) {
        ResultUpload upload;
        upload.playerId = player;
        upload.best = std::move(best);
        upload.total = std::move(total);
        upload.now = 100;
        return upload;
    }
    // A best whose recording replayed to its score.
    static ResultUpload::Best Verified(std::int64_t score, std::int64_t endTime, std::string digest) {
        return ResultUpload::Best{score, endTime, std::move(digest), 0, true};
    }
    static ResultUpload::Best Unverified(std::int64_t score, std::int64_t endTime, std::string digest) {
        return ResultUpload::Best{score, endTime, std::move(digest), 0, false};
    }
    static ResultUpload::Total Total(std::int64_t increment, std::int64_t sequence, std::string device = "dev") {
        return ResultUpload::Total{std::move(device), sequence, increment};
    }

    test_support::TempFolder folder_{"floebolt-board-store"};
    std::unique_ptr<server::Store> store_;
};

TEST_F(BoardStoreTest, ARunTextCountsOnceByItsDigest) {
    const std::int64_t a = NewPlayer("Ann");
    const auto first = store_->ApplyResult(Upload(a, Verified(5000, 1000, "run-1"), Total(10, 10)), 3);
    EXPECT_EQ(first.best, Verdict::Counted);
    // The same run text again is counted before; another run that ended in the same second counts.
    const auto replay = store_->ApplyResult(Upload(a, Verified(6000, 1000, "run-1"), Total(20, 30)), 3);
    EXPECT_EQ(replay.best, Verdict::CountedBefore);
    EXPECT_EQ(replay.bestAfter.mine.score, 5000);
    EXPECT_EQ(replay.totalAfter.mine.score, 30);
    const auto other = store_->ApplyResult(Upload(a, Verified(6000, 1000, "run-2")), 3);
    EXPECT_EQ(other.best, Verdict::Counted);
    EXPECT_EQ(other.bestAfter.mine.score, 6000);
    // The save copy's best follows the board.
    EXPECT_EQ(store_->PlayerById(a)->save.bestScore, 6000);
    EXPECT_EQ(store_->PlayerById(a)->save.worldHighRank, 1);
    EXPECT_EQ(store_->PlayerById(a)->save.worldTotalRank, 1);
}

TEST_F(BoardStoreTest, AResentIncrementCountsOnlyTheRunsAddedSince) {
    const std::int64_t a = NewPlayer("Ann");
    EXPECT_EQ(store_->ApplyResult(Upload(a, std::nullopt, Total(700, 700)), 3).total, Verdict::Counted);
    // Its reply was lost: the same increment again, then with the next run's 300 added to it.
    EXPECT_EQ(store_->ApplyResult(Upload(a, std::nullopt, Total(700, 700)), 3).total, Verdict::CountedBefore);
    const auto next = store_->ApplyResult(Upload(a, std::nullopt, Total(1000, 1000)), 3);
    EXPECT_EQ(next.total, Verdict::Counted);
    EXPECT_EQ(next.totalAfter.mine.score, 1000);
    // Another device's running total is its own.
    EXPECT_EQ(store_->ApplyResult(Upload(a, std::nullopt, Total(50, 50, "other")), 3).totalAfter.mine.score, 1050);
}

TEST_F(BoardStoreTest, TotalsSaturateInsteadOfWrapping) {
    const std::int64_t a = NewPlayer("Ann");
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    store_->ApplyResult(Upload(a, std::nullopt, Total(kMax - 5, kMax - 5)), 3);
    const auto outcome = store_->ApplyResult(Upload(a, std::nullopt, Total(100, kMax, "other")), 3);
    EXPECT_EQ(outcome.totalAfter.mine.score, kMax);
    EXPECT_EQ(store_->TopOfBoard(BoardKind::Total, 100).size(), 1u);
}

}  // namespace
