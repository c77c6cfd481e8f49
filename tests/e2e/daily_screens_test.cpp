// The daily run as a player sees it, against the real server: the day's board after a run of the day (its
// row, the player's rank, the time left, the ghost's line, the play button), and the next player's daily run
// with the first one's ghost beside the hero.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/leaderboard/daily_manager.h"
#include "game/leaderboard/daily_ui.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/run/game_flow_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/e2e/desktop_shot.h"
#include "tests/e2e/e2e_device.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using desktop_shot::kGreenButton;
using desktop_shot::kInk;
using desktop_shot::kPanel;
using desktop_shot::Shot;
using TarnCore::Leaderboard::DailyBoard;
using TarnCore::Leaderboard::DailyManager;
using TarnCore::Leaderboard::DailyUI;

class DailyScreens : public desktop_shot::DesktopShots {
protected:
    DailyScreens() { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }
    ~DailyScreens() override { engine::Log::SetMinimumLevel(engine::LogLevel::Info); }

    // A player who has played today's run on the headless game (nobody touching: it ends at the first
    // obstacle); the player's data folder stays for the shots.
    void PlayTheDay(const char* player) {
        e2e::Device device(folder_ / player, server_.root(), false, 5);
        ASSERT_TRUE(device.StartAccount());
        DailyUI::Instance().Show();
        ASSERT_TRUE(device.Until([] { return !DailyManager::Instance().isFetching; }));
        DailyUI::Instance().Play();
        ASSERT_TRUE(device.Until([&] { return device.flow().isResultShown() && !DailyManager::Instance().isSending; }));
        ASSERT_TRUE(DailyManager::Instance().myRank && DailyManager::Instance().myRank->result == 1);
    }

    // The day's board as the server answers any client.
    DailyBoard::ParseResult TheDay() const {
        const auto reply = server_.Get("/?r=lb/daily");
        EXPECT_EQ(reply.status, 200);
        return DailyBoard::Parse(reply.body);
    }

    test_support::TempFolder folder_{"floebolt-daily-shots"};
    test_support::ServerProcess server_;
};

TEST_F(DailyScreens, TheBoardShowsTheDaysRowsTheRankTheTimeLeftAndThePlayButton) {
    PlayTheDay("ann");
    PlayTheDay("bo");
    for (const char* locale : {"en", "zh-Hans"}) {
        SCOPED_TRACE(locale);
        desktop_shot::Scene scene;
        scene.dataFolder = folder_ / "ann";
        scene.serverRoot = server_.root();
        scene.locale = locale;
        scene.openAt = 40;
        scene.shotAt = 160;
        const Shot shot = desktop_shot::TakeGameScene(
            desktop_shot::ShotFolder("daily-screens") / ("board-" + std::string(locale) + ".png"), scene,
            [] { DailyUI::Instance().Show(); });
        ASSERT_TRUE(shot.valid());
        // The light panel over the dimmed title, the board's column with two rows (ink on light strips), the
        // play button on the right.
        EXPECT_GT(shot.Share({120, 150, 1040, 400}, kPanel, 12), 0.2);
        EXPECT_GT(shot.Share({120, 170, 500, 260}, kInk, 40), 0.01);
        EXPECT_GT(shot.Share({760, 90, 260, 70}, kGreenButton, 20), 0.3);
    }
}

TEST_F(DailyScreens, TheDailyRunShowsTheGhostBesideTheHero) {
    PlayTheDay("ann");
    // Bo's daily run, played by the bot on the day's seed: Ann's ghost (nobody touched her run) runs into
    // the first obstacle, which the bot jumps.
    const DailyBoard::ParseResult day = TheDay();
    ASSERT_TRUE(day.board && day.board->ghost) << day.error;
    const long long ghostEnd = day.board->ghost->EndFrame();
    // The same run with and without the ghost. The daily scene loads after the first frame; the run starts
    // once the title's start guard and the start sequence have passed (0.5 s + 1 s); the shot as the bot
    // rises over the obstacle the ghost is about to meet.
    const auto take = [&](const char* name, std::optional<GhostTrack> ghost) {
        desktop_shot::Scene scene;
        scene.dataFolder = folder_ / name;
        scene.serverRoot = server_.root();
        scene.autoplay = true;
        scene.openAt = 1 << 30;
        scene.shotAt = 1 + 30 + 60 + ghostEnd - 8;
        DailyBoard board = *day.board;
        board.ghost = std::move(ghost);
        scene.prepare = [board] {
            DailyManager& daily = DailyManager::Instance();
            daily.board = board;
            EXPECT_TRUE(daily.StartDailyRun());
        };
        return desktop_shot::TakeGameScene(desktop_shot::ShotFolder("daily-screens") / (std::string(name) + ".png"), scene, [] {});
    };
    const Shot withGhost = take("ghost", day.board->ghost);
    const Shot without = take("no-ghost", std::nullopt);
    ASSERT_TRUE(withGhost.valid() && without.valid());
    // The ghost and its name stand on the ground at the hero's place, under the hero in the air; the rest of
    // the picture is the same.
    EXPECT_GT(withGhost.Differing(without, {200, 190, 200, 170}, 24), 1500);
    EXPECT_EQ(withGhost.Differing(without, {520, 190, 700, 330}, 24), 0);
}

TEST_F(DailyScreens, TheResultOfADailyRunInTheWindowShowsItsDailyRank) {
    PlayTheDay("ann");
    const DailyBoard::ParseResult day = TheDay();
    ASSERT_TRUE(day.board && day.board->ghost) << day.error;
    // Nobody touches Bo's run either: it ends where Ann's did, the result opens after the upload's wait, and
    // the server has replayed the window's recording by then.
    desktop_shot::Scene scene;
    scene.dataFolder = folder_ / "bo";
    scene.serverRoot = server_.root();
    // The result opens about three seconds after the run's end with the new best's popup, which the player
    // closes (its button's action) a few seconds later.
    const long long end = 1 + 30 + 60 + day.board->ghost->EndFrame();
    scene.openAt = end + 9 * 60;
    scene.shotAt = end + 12 * 60;
    DailyBoard board = *day.board;
    scene.prepare = [board] {
        DailyManager::Instance().board = board;
        EXPECT_TRUE(DailyManager::Instance().StartDailyRun());
    };
    std::string line;
    int rank = 0;
    const Shot shot = desktop_shot::TakeGameScene(desktop_shot::ShotFolder("daily-screens") / "result.png", scene, [&] {
        TarnCore::Leaderboard::LeaderboardUI::Instance().HideHighRank();
        const DailyManager& daily = DailyManager::Instance();
        if (engine::Text* label = daily.resultLabel.Get()) line = label->text;
        if (daily.myRank && daily.myRank->result == 1) rank = daily.myRank->rank;
    });
    ASSERT_TRUE(shot.valid());
    ASSERT_GT(rank, 0) << line;  // kept: the window's run was verified by replay
    EXPECT_EQ(line, "Daily #" + std::to_string(rank) + " of 2");
    // The daily line under the distance: ink on the light panel.
    EXPECT_GT(shot.Share({400, 270, 480, 30}, kInk, 40), 0.02);
}

}  // namespace

