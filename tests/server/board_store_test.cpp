// The boards in the SQLite store: run texts count once, uploads apply whole or not at all.
#include <gtest/gtest.h>

#include "server/store/sqlite_store.h"
#include "tests/support/temp_folder.h"

namespace {

using server::BoardKind;
using server::ResultUpload;

class BoardStoreTest : public ::testing::Test {
protected:
    BoardStoreTest() : store_(folder_ / "boards.sqlite3") {}

    std::int64_t NewPlayer(const std::string& name) {
        const auto id = store_.CreatePlayer("udid", "code-" + name, 1);
        EXPECT_TRUE(id);
        EXPECT_TRUE(store_.RenamePlayer(*id, name, 1));
        return *id;
    }

    ResultUpload Upload(std::int64_t player, std::string digest, std::optional<ResultUpload::Best> best,
                        std::int64_t gain) {
        ResultUpload upload;
        upload.playerId = player;
        upload.digest = std::move(digest);
        upload.best = best;
        upload.totalGain = gain;
        upload.now = 100;
        return upload;
    }

    test_support::TempFolder folder_{"floebolt-board-store"};
    server::SqliteStore store_;
};

TEST_F(BoardStoreTest, ARunTextCountsOnce) {
    const std::int64_t a = NewPlayer("Ann");
    const auto first = store_.ApplyResult(Upload(a, "d1", ResultUpload::Best{5000, 1000}, 10), 3);
    EXPECT_TRUE(first.bestAccepted);
    // The same run's text in another upload, even claiming more, is a replay; the increment still counts.
    const auto replay = store_.ApplyResult(Upload(a, "d2", ResultUpload::Best{6000, 1000}, 20), 3);
    EXPECT_TRUE(replay.bestReplayed);
    EXPECT_FALSE(replay.bestAccepted);
    EXPECT_EQ(replay.bestAfter.mine.score, 5000);
    EXPECT_EQ(replay.totalAfter.mine.score, 30);
    // Another run may raise it.
    EXPECT_TRUE(store_.ApplyResult(Upload(a, "d3", ResultUpload::Best{6000, 1001}, 0), 3).bestAccepted);
}

TEST_F(BoardStoreTest, ARepeatedDigestChangesNothingAndShowsTheSameBoards) {
    const std::int64_t a = NewPlayer("Ann");
    const auto first = store_.ApplyResult(Upload(a, "same", ResultUpload::Best{700, 1000}, 700), 3);
    const auto again = store_.ApplyResult(Upload(a, "same", ResultUpload::Best{700, 1000}, 700), 3);
    EXPECT_FALSE(first.repeated);
    EXPECT_TRUE(again.repeated);
    EXPECT_EQ(again.totalAfter.mine.score, 700);
    EXPECT_EQ(again.bestAfter.mine.rank, 1);
    // The lifetime best ranks of the save copy follow the boards.
    EXPECT_EQ(store_.PlayerById(a)->save.worldHighRank, 1);
    EXPECT_EQ(store_.PlayerById(a)->save.worldTotalRank, 1);
}

TEST_F(BoardStoreTest, TotalsSaturateInsteadOfWrapping) {
    const std::int64_t a = NewPlayer("Ann");
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    store_.ApplyResult(Upload(a, "d1", std::nullopt, kMax - 5), 3);
    const auto outcome = store_.ApplyResult(Upload(a, "d2", std::nullopt, 100), 3);
    EXPECT_EQ(outcome.totalAfter.mine.score, kMax);
    EXPECT_EQ(store_.TopOfBoard(BoardKind::Total, 100).size(), 1u);
}

}  // namespace
