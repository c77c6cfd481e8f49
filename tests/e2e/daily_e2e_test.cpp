// The daily run end to end: the headless game fetches the day's board from the real server, plays the day's
// run on the day's seed from the board's play button, sends its recording for its daily rank (the server
// replays it) and shows the rank on the result; a second player then runs beside the first one's ghost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/ui/text.h"
#include "game/leaderboard/daily_manager.h"
#include "game/leaderboard/daily_ui.h"
#include "game/online/account_ui.h"
#include "game/progression/life_manager.h"
#include "game/run/ghost_runner.h"
#include "game/ui/ui_manager.h"
#include "tests/e2e/e2e_device.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using e2e::Device;
using TarnCore::Leaderboard::DailyManager;
using TarnCore::Leaderboard::DailyRank;
using TarnCore::Leaderboard::DailyUI;

class DailyEndToEnd : public ::testing::Test {
protected:
    DailyEndToEnd() { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }
    ~DailyEndToEnd() override { engine::Log::SetMinimumLevel(engine::LogLevel::Info); }

    // A player's phone with the account started; nobody touches it, so its runs end on the first obstacle.
    std::unique_ptr<Device> Launch(const char* player) {
        auto device = std::make_unique<Device>(folder_ / player, server_.root(), false, 11);
        EXPECT_TRUE(device->StartAccount());
        EXPECT_FALSE(device->account().sekey.empty());
        device->Until([] { return !UIManager::Instance().delayStart; });
        return device;
    }
    static DailyManager& Daily() { return DailyManager::Instance(); }
    // The title's daily button: the board screen opens and fetches the day.
    static bool OpenBoard(Device& device) {
        DailyUI::Instance().Show();
        return device.Until([] { return !Daily().isFetching; }) && Daily().board.has_value();
    }
    // The board's play button, then the daily run to its result and its daily rank.
    static bool PlayDaily(Device& device) {
        DailyUI::Instance().Play();
        if (!device.Until([] { return GameFlowManager::Peek() && GameFlowManager::Instance().isPlaying; })) return false;
        if (!Daily().isDailyRun) return false;
        return device.Until([&] { return device.flow().isResultShown() && !Daily().isSending; });
    }
    static std::string ResultLine() {
        engine::Text* line = Daily().resultLabel.Get();
        return line && line->gameObject().activeInHierarchy() ? line->text : "(hidden)";
    }

    test_support::TempFolder folder_{"floebolt-daily-e2e"};
    test_support::ServerProcess server_;
};

TEST_F(DailyEndToEnd, TheDaysRunPlaysOnTheDaysSeedAndItsRankComesBackOnTheResult) {
    auto ann = Launch("ann");
    ASSERT_TRUE(OpenBoard(*ann));
    const std::uint64_t seed = Daily().board->seed;
    EXPECT_TRUE(Daily().board->rows.empty());
    EXPECT_FALSE(Daily().board->ghost);  // nobody ran today
    EXPECT_GT(Daily().SecondsLeft(), 0);
    ASSERT_TRUE(DailyUI::Instance().playButton->activeInHierarchy());
    const int hearts = TarnCore::LifeConsume::LifeManager::Instance().life;

    ASSERT_TRUE(PlayDaily(*ann));
    EXPECT_EQ(ann->flow().recorder().seed(), seed);
    EXPECT_EQ(TarnCore::LifeConsume::LifeManager::Instance().life, hearts - 1);  // a run like any other
    const std::uint64_t score = ann->flow().stat.score;
    ASSERT_TRUE(Daily().myRank);
    EXPECT_EQ(Daily().myRank->result, DailyRank::Kept) << ResultLine();
    EXPECT_EQ(Daily().myRank->rank, 1);
    EXPECT_EQ(Daily().myRank->players, 1);
    EXPECT_EQ(Daily().myRank->best, score);
    EXPECT_EQ(ResultLine(), "Daily #1 of 1");
    // The ordinary best and total went up as for any run.
    EXPECT_EQ(ann->save().savedHighscore, score);

    // The board now lists the run; the next scene is an ordinary one again.
    UIManager::Instance().Restart();
    ann->Until([] { return UIManager::Peek() && !UIManager::Instance().delayStart; });
    EXPECT_FALSE(Daily().isDailyScene);
    ASSERT_TRUE(OpenBoard(*ann));
    ASSERT_EQ(Daily().board->rows.size(), 1u);
    EXPECT_EQ(Daily().board->rows[0].name, ann->account().myName);
    EXPECT_EQ(Daily().board->rows[0].score, score);
    EXPECT_FALSE(Daily().board->ghost);  // never the player's own run
    ASSERT_TRUE(Daily().myRank);
    EXPECT_EQ(Daily().myRank->rank, 1);
}

TEST_F(DailyEndToEnd, TheNextPlayerRunsBesideTheFirstOnesGhost) {
    std::string annName;
    std::uint64_t annScore = 0;
    {
        auto ann = Launch("ann");
        annName = ann->account().myName;
        ASSERT_TRUE(OpenBoard(*ann));
        ASSERT_TRUE(PlayDaily(*ann));
        annScore = ann->flow().stat.score;
        ASSERT_TRUE(Daily().myRank && Daily().myRank->result == DailyRank::Kept) << ResultLine();
    }
    auto bo = Launch("bo");
    ASSERT_TRUE(OpenBoard(*bo));
    ASSERT_TRUE(Daily().board->ghost) << Daily().board->ghostError;
    EXPECT_EQ(Daily().board->ghostName, annName);
    EXPECT_EQ(Daily().board->ghostScore, annScore);

    DailyUI::Instance().Play();
    ASSERT_TRUE(bo->Until([] { return GameFlowManager::Peek() && GameFlowManager::Instance().isPlaying; }));
    GhostRunner* ghost = bo->world().FindObjectOfType<GhostRunner>();
    ASSERT_NE(ghost, nullptr);
    bo->world().Step(20);
    // The same seed and no touches: the ghost runs where the hero runs, frame for frame.
    const RunnerManager& hero = RunnerManager::Instance();
    EXPECT_TRUE(ghost->isShown());
    EXPECT_NEAR(ghost->model->transform().localPosition().x, hero.runnerRoot->position().x, 0.05f);
    ASSERT_TRUE(bo->Until([&] { return bo->flow().isResultShown() && !Daily().isSending; }));
    ASSERT_TRUE(Daily().myRank);
    EXPECT_EQ(Daily().myRank->players, 2);
    EXPECT_EQ(ResultLine(), "Daily #" + std::to_string(Daily().myRank->rank) + " of 2");
}

TEST_F(DailyEndToEnd, ARunWhoseUploadFailedIsSentWithTheNextBoard) {
    auto ann = Launch("ann");
    ASSERT_TRUE(OpenBoard(*ann));
    DailyUI::Instance().Play();
    ASSERT_TRUE(ann->Until([] { return GameFlowManager::Peek() && GameFlowManager::Instance().isPlaying; }));
    ann->ConnectTo("http://127.0.0.1:9/");  // the network goes while the run is under way
    ASSERT_TRUE(ann->Until([&] { return ann->flow().isResultShown() && !Daily().isSending; }));
    const std::uint64_t score = ann->flow().stat.score;
    EXPECT_EQ(ResultLine(), "No connection. Please check your network.");
    EXPECT_TRUE(Daily().hasStoredRun());

    // Back online, the next board sends it first; its reply is the player's standing.
    ann->ConnectTo(server_.root());
    UIManager::Instance().Restart();
    ann->Until([] { return UIManager::Peek() && !UIManager::Instance().delayStart; });
    ASSERT_TRUE(OpenBoard(*ann));
    ASSERT_TRUE(Daily().myRank);
    EXPECT_EQ(Daily().myRank->result, DailyRank::Kept);
    EXPECT_EQ(Daily().myRank->rank, 1);
    EXPECT_EQ(Daily().myRank->best, score);
    EXPECT_FALSE(Daily().hasStoredRun());
    ASSERT_TRUE(OpenBoard(*ann));
    ASSERT_EQ(Daily().board->rows.size(), 1u);
    EXPECT_EQ(Daily().board->rows[0].score, score);
}

TEST_F(DailyEndToEnd, OfflineTheBoardShowsTheNetworkMessageAndNoRunStarts) {
    auto ann = Launch("ann");
    ann->ConnectTo("http://127.0.0.1:9/");
    DailyUI::Instance().Show();
    ASSERT_TRUE(ann->Until([] { return !Daily().isFetching; }));
    EXPECT_FALSE(Daily().board);
    EXPECT_FALSE(DailyUI::Instance().rootUI->activeInHierarchy());
    EXPECT_EQ(TarnCore::Account::AccountUI::Instance().connectKey, "Network Error");
    DailyUI::Instance().Play();
    ann->world().Step(200);
    EXPECT_FALSE(ann->flow().isPlaying);
    EXPECT_FALSE(Daily().isDailyScene);
}

}  // namespace
