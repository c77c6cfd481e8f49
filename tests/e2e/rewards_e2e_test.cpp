// The score rewards end to end: a fresh player's bot run against the real server reaches the first
// best-score goal, the result's sequence unlocks it with its pop-up, and the flag reaches the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/log.h"
#include "game/leaderboard/leaderboard_new_record_ui.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/progression/flag_manager.h"
#include "game/progression/new_item_effect.h"
#include "game/progression/reward_manager.h"
#include "tests/e2e/e2e_device.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using TarnCore::Leaderboard::LeaderboardNewRecordUI;
using TarnCore::Leaderboard::LeaderboardUI;

// Plays the result sequence to its end as a player would: every pop-up is closed by its button; returns the
// reward pop-ups that opened, as "name flag".
std::vector<std::string> PlayResult(e2e::Device& device) {
    std::vector<std::string> seen;
    RewardManager& rewards = RewardManager::Instance();
    LeaderboardUI& screen = LeaderboardUI::Instance();
    const std::pair<const char*, NewItemEffect*> popups[] = {
        {"StageRelease", rewards.stageReleaseEffect},       {"StageExist", rewards.stageExistEffect},
        {"StageNotRelease", rewards.stageNotReleaseEffect}, {"CharacterRelease", rewards.characterReleaseEffect},
        {"CharacterExist", rewards.characterExistEffect},   {"CharacterNotRelease", rewards.characterNotReleaseEffect}};
    device.Until([&] {
        for (const auto& [name, popup] : popups) {
            if (!popup->gameObject().activeSelf()) continue;
            seen.push_back(std::string(name) + " " + std::to_string(popup->parent.index));
            rewards.RewardButtonPressed();
        }
        std::vector<LeaderboardNewRecordUI*> records = screen.worldHighBreakUI;
        records.insert(records.end(), screen.worldTotalBreakUI.begin(), screen.worldTotalBreakUI.end());
        records.push_back(screen.localBreakUI);
        for (LeaderboardNewRecordUI* record : records)
            if (record && record->gameObject().activeSelf()) record->Next();
        return screen.isChecked && !FlagManager::Instance().isUploading();
    });
    return seen;
}

TEST(RewardsEndToEnd, AFreshPlayersRunReachesTheFirstBestScoreGoalAndTheResultUnlocksIt) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    test_support::ServerProcess server;
    test_support::TempFolder folder("floebolt-rewards-e2e");
    e2e::Device device(folder / "device", server.root(), true, 7);
    ASSERT_TRUE(device.StartAccount());
    ASSERT_EQ(FlagManager::Instance().GetFlag(1), 0);

    const std::uint64_t score = device.PlayRun(60);
    ASSERT_GE(score, 30000u) << "the bot's run must pass the first goal of the built-in table";
    EXPECT_LT(score, 150000u) << "and not the second, or the result would show two unlocks";
    EXPECT_EQ(PlayResult(device), std::vector<std::string>{"StageRelease 1"});
    EXPECT_EQ(FlagManager::Instance().GetFlag(1), RewardManager::kUnlocked);
    EXPECT_TRUE(RewardManager::Instance().isFlagUploaded);
    EXPECT_FALSE(FlagManager::Instance().needUploadData) << "the server took the flags";

    // The server keeps the flag for the account.
    const auto reply = server.Get("/?r=flags/get&sekey=" + device.account().sekey + "&version=-1");
    ASSERT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("1,2"), std::string::npos) << reply.body;

    // The next scene knows it: the same threshold is not unlocked again (a short run keeps the total below
    // its first goal, 200,000).
    device.NextScene();
    device.PlayRun(3);
    ASSERT_LT(device.account().totalScore, 200000u);
    EXPECT_EQ(PlayResult(device), std::vector<std::string>{});
    EXPECT_EQ(FlagManager::Instance().GetFlag(1), RewardManager::kUnlocked);
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
}

}  // namespace
