// The world boards end to end: whole runs of the headless game, each device on its own data folder, against
// the real server over real HTTP; the server's boards are read back as any client reads them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/floebolt/headless_game.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/online/account_manager.h"
#include "game/online/game_settings.h"
#include "game/progression/save_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/scenes/scene_registry.h"
#include "tests/e2e/e2e_device.h"
#include "tests/server/board_client.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using e2e::Device;
using TarnCore::Account::AccountManager;
using TarnCore::Leaderboard::LeaderboardManager;

std::vector<board_client::Row> List(const test_support::ServerProcess& server, const char* route) {
    const auto reply = server.Get(std::string("/?r=") + route);
    EXPECT_EQ(reply.status, 200);
    return board_client::ReadRows(reply.body);
}

class BoardsEndToEnd : public ::testing::Test {
protected:
    BoardsEndToEnd() { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }
    ~BoardsEndToEnd() override { engine::Log::SetMinimumLevel(engine::LogLevel::Info); }

    test_support::TempFolder folder_{"floebolt-boards-e2e"};
};

TEST_F(BoardsEndToEnd, ABotRunUploadsItsResultAndTheBoardsComeBackWithThePlayersRow) {
    test_support::ServerProcess server;
    Device device(folder_ / "device", server.root(), true, 7);
    ASSERT_TRUE(device.StartAccount());
    ASSERT_FALSE(device.account().sekey.empty());
    const std::string me = device.account().myName;

    const std::uint64_t score = device.PlayRun();
    ASSERT_GT(score, 0u);
    // The server took both the best, with its signed run text, and the total.
    EXPECT_EQ(List(server, "lb/high"), (std::vector<board_client::Row>{{1, me, score}}));
    EXPECT_EQ(List(server, "lb/total"), (std::vector<board_client::Row>{{1, me, score}}));
    // The device's boards came back with the player's row and world rank; nothing is left pending.
    EXPECT_EQ(device.boards().MyHighRank(), 1);
    EXPECT_EQ(device.boards().MyHighscore(), score);
    EXPECT_EQ(device.boards().MyTotalRank(), 1);
    EXPECT_EQ(device.boards().MyTotalscore(), score);
    EXPECT_EQ(device.boards().records.back().name, me);
    EXPECT_TRUE(device.save().savedHighscoreData.empty());
    EXPECT_EQ(device.save().savedHighscore, score);
    EXPECT_EQ(device.account().cacheTotalScore, 0u);
    EXPECT_EQ(device.account().totalScore, score);
    EXPECT_EQ(device.save().playerStat.worldHighRank, 1);
}

TEST_F(BoardsEndToEnd, ABestWhoseReplayEndsOtherwiseStaysOnTheDeviceAndThePlayerIsTold) {
    test_support::ServerProcess server;
    Device device(folder_ / "device", server.root(), true, 7);
    ASSERT_TRUE(device.StartAccount());
    const std::uint64_t score = device.PlayRun(10, true);
    ASSERT_GT(score, 0u);
    // The server replayed the recording sent with the best: the hero did not die there, so the best is not
    // counted; the total is.
    EXPECT_TRUE(List(server, "lb/high").empty());
    EXPECT_EQ(List(server, "lb/total"), (std::vector<board_client::Row>{{1, device.account().myName, score}}));
    EXPECT_TRUE(device.boards().lastBestDropped);
    // The upload is given up (it would never count), the best stays the device's, and the player is told why.
    EXPECT_FALSE(device.save().IsNeedSendHighscore());
    EXPECT_TRUE(device.save().savedHighscoreLog.empty());
    EXPECT_EQ(device.save().savedHighscore, score);
    const std::string& shown = TarnCore::Leaderboard::LeaderboardUI::Instance().lastConnectError;
    EXPECT_NE(shown.find("The server could not confirm this best score."), std::string::npos) << shown;
    EXPECT_NE(shown.find("[player/result -2]"), std::string::npos) << shown;

    // The next run is a best of its own, replayed as played: counted and on the board.
    device.NextScene();
    const std::uint64_t next = device.PlayRun(40);
    ASSERT_GT(next, score) << "forty seconds of the bot beat ten";
    EXPECT_EQ(List(server, "lb/high"), (std::vector<board_client::Row>{{1, device.account().myName, next}}));
    EXPECT_FALSE(device.save().IsNeedSendHighscore());
}

TEST_F(BoardsEndToEnd, AfterTheFirstUploadTheResultBoardsShowWhatTheServerHolds) {
    test_support::ServerProcess server;
    Device device(folder_ / "device", server.root(), true, 7);
    ASSERT_TRUE(device.StartAccount());
    const std::uint64_t score = device.PlayRun();
    auto& ui = TarnCore::Leaderboard::LeaderboardUI::Instance();
    for (int k = 0; k < 12; ++k) {  // every step of the result sequence, the effects played out
        ui.ShowNext();
        device.world().Step(120);
    }
    // The server holds one row for the player: the player stands once at the top and in the own row, which
    // carries the server's rank; the places nobody holds stay empty. Both boards alike.
    ASSERT_EQ(List(server, "lb/high"), (std::vector<board_client::Row>{{1, device.account().myName, score}}));
    const std::string grouped = NumberFormat::Grouped(score);
    for (const auto* board : {&ui.worldNameLabel, &ui.totalNameLabel}) {
        const bool best = board == &ui.worldNameLabel;
        const auto& names = *board;
        const auto& scores = best ? ui.worldScoreLabel : ui.totalScoreLabel;
        const auto& ranks = best ? ui.worldRankLabel : ui.totalRankLabel;
        EXPECT_EQ(names[0]->text, device.account().myName);
        EXPECT_EQ(scores[0]->text, grouped);
        EXPECT_EQ(names[1]->text, "") << "no second player";
        EXPECT_EQ(names[2]->text, "");
        EXPECT_EQ(ranks[3]->text, "1st");
        EXPECT_EQ(scores[3]->text, grouped) << "the player's own row";
    }
}

TEST_F(BoardsEndToEnd, ARunCutShortByItsFrameLimitStillUploadsAndSaysSo) {
    test_support::ServerProcess server;
    HeadlessOptions options;
    options.seed = 3;
    options.dataFolder = (folder_ / "cut-short").string();
    options.contentFolder = FLOEBOLT_CONTENT_DIR;
    options.autoplay = true;
    options.frameLimit = 20 * 60;
    EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
    GameSettings::Instance().SetServer(server.root());
    HeadlessGame game(options);
    game.world().Get<engine::Application>().SetServerRoot(server.root());
    RunSummary summary = game.Run();
    EXPECT_EQ(summary.end, "time");
    EXPECT_EQ(summary.upload, "none") << "nothing is sent before the run ends";
    // The account the game makes at its start may still be on its way (twenty seconds of play take a
    // fraction of one here): the result goes out once the session is there, as on a phone.
    auto& http = game.world().Get<engine::HttpClient>();
    for (int i = 0; i < 600 && AccountManager::Instance().sekey.empty(); ++i) {
        if (http.inFlight() > 0) http.WaitForActivity(2);
        game.Step();
    }
    ASSERT_FALSE(AccountManager::Instance().sekey.empty());
    ASSERT_TRUE(game.FinishRun());
    summary = RunSummary::Collect(game.world(), options.seed);
    EXPECT_EQ(summary.upload, "sent") << summary.Line();
    EXPECT_EQ(List(server, "lb/high").size(), 1u) << "the server holds the run";
}

TEST_F(BoardsEndToEnd, ARunWhileTheServerIsDownKeepsItsResultForTheNextRun) {
    auto server = std::make_unique<test_support::ServerProcess>();
    Device device(folder_ / "device", server->root(), false, 3);
    ASSERT_TRUE(device.StartAccount());
    const std::string me = device.account().myName;
    const std::filesystem::path data = server->dataDir();
    server->Stop();

    // The result screen still opens after the wait; the best and the total stay pending.
    const std::uint64_t first = device.PlayRun();
    ASSERT_GT(first, 0u);
    EXPECT_EQ(device.save().savedHighscore, first);
    EXPECT_FALSE(device.save().savedHighscoreData.empty());
    EXPECT_EQ(device.account().cacheTotalScore, first);

    // The server is back (on the same store); the next run delivers both.
    test_support::ServerProcess::Options options;
    options.extraArgs = {"--data-dir", data.string()};
    test_support::ServerProcess again(options);
    device.ConnectTo(again.root());
    device.NextScene();
    const std::uint64_t second = device.PlayRun();
    EXPECT_EQ(List(again, "lb/total"), (std::vector<board_client::Row>{{1, me, first + second}}));
    EXPECT_EQ(List(again, "lb/high"), (std::vector<board_client::Row>{{1, me, std::max(first, second)}}));
    EXPECT_TRUE(device.save().savedHighscoreData.empty());
    EXPECT_EQ(device.account().cacheTotalScore, 0u);
    EXPECT_EQ(device.boards().MyTotalscore(), first + second);
}

TEST_F(BoardsEndToEnd, RunsBeforeTheAccountExistedReachTheBoardsOnceWithTheNextRun) {
    test_support::ServerProcess server;
    Device device(folder_ / "device", "http://127.0.0.1:9/", false, 3);  // nobody listens: no account yet
    ASSERT_TRUE(device.StartAccount());
    ASSERT_TRUE(device.account().sekey.empty());
    const std::uint64_t first = device.PlayRun(30);
    ASSERT_GT(first, 0u);
    EXPECT_TRUE(device.save().IsNeedSendHighscore());

    // The account is made at the next start; the next, shorter run brings the earlier best and total along.
    device.ConnectTo(server.root());
    ASSERT_TRUE(device.StartAccount());
    const std::string me = device.account().myName;
    ASSERT_NE(me, device.account().defaultName);
    device.NextScene();
    const std::uint64_t second = device.PlayRun(5);
    EXPECT_EQ(List(server, "lb/high"), (std::vector<board_client::Row>{{1, me, std::max(first, second)}}));
    // The total board holds the sum of the runs, each counted once.
    EXPECT_EQ(List(server, "lb/total"), (std::vector<board_client::Row>{{1, me, first + second}}));
    EXPECT_FALSE(device.save().IsNeedSendHighscore());
    EXPECT_EQ(device.account().cacheTotalScore, 0u);
}

TEST_F(BoardsEndToEnd, PlaceholderRowsOfAFreshInstallNeverReturnAndAreNeverThePlayersRow) {
    test_support::ServerProcess server;
    Device device(folder_ / "device", server.root(), false, 3);
    // A fresh install shows placeholder rows; one of them has the name a real account may have.
    ASSERT_EQ(device.boards().records.size(), 4u);
    device.account().myName = device.boards().records[0].name;
    EXPECT_EQ(device.boards().MyHighscore(), 0u);
    EXPECT_EQ(device.boards().MyHighRank(), 0);
    device.account().myName = device.account().defaultName;

    // The account's boards arrive from a world of one player, then the next scene loads them again.
    ASSERT_TRUE(device.StartAccount());
    const std::string me = device.account().myName;
    device.PlayRun(5);
    device.NextScene();
    const std::vector<TarnCore::Leaderboard::LeaderboardRecord>& rows = device.boards().records;
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) EXPECT_EQ(row.name, me) << row.name;  // the player alone: top and own row
}

TEST_F(BoardsEndToEnd, TwoPlayersOnTwoDataFoldersSeeEachOtherInOrder) {
    test_support::ServerProcess server;
    struct Played {
        std::string name;
        std::uint64_t score = 0;
    };
    std::vector<Played> players;
    std::vector<std::vector<TarnCore::Leaderboard::LeaderboardRecord>> boardsSeen;
    std::vector<int> ranksSeen;
    const std::pair<bool, std::uint64_t> runs[] = {{true, 7}, {false, 3}};
    for (std::size_t i = 0; i < 2; ++i) {
        Device device(folder_ / ("device" + std::to_string(i)), server.root(), runs[i].first, runs[i].second);
        ASSERT_TRUE(device.StartAccount());
        players.push_back({device.account().myName, device.PlayRun()});
        boardsSeen.push_back(device.boards().records);
        ranksSeen.push_back(device.boards().MyHighRank());
    }
    ASSERT_NE(players[0].name, players[1].name);
    // Higher first; the same score keeps the older account first.
    const bool firstLeads = players[0].score >= players[1].score;
    const Played& lead = firstLeads ? players[0] : players[1];
    const Played& next = firstLeads ? players[1] : players[0];
    EXPECT_EQ(List(server, "lb/high"), (std::vector<board_client::Row>{{1, lead.name, lead.score}, {2, next.name, next.score}}));
    // The second player's own boards, as the result brought them back, show both players in that order.
    const auto& seen = boardsSeen[1];
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, lead.name);
    EXPECT_EQ(seen[0].score, lead.score);
    EXPECT_EQ(seen[1].name, next.name);
    EXPECT_EQ(ranksSeen[1], firstLeads ? 2 : 1);
    EXPECT_EQ(ranksSeen[0], 1);  // alone on the board when it ran
}

}  // namespace
