// The score rewards on the result screen of the real game scene: which items a result unlocks, in which
// order their pop-ups come (each closed by its button, as a player would), where the bars end, and what
// stays stored for the next scene; the release announcements at a scene start and the reward list's rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/floebolt/headless_game.h"
#include "app/tables/builtin_tables.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/online/account_manager.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/game_settings.h"
#include "game/online/version_controller.h"
#include "game/progression/flag_manager.h"
#include "game/progression/new_item_effect.h"
#include "game/progression/reward_full_list.h"
#include "game/progression/reward_list_item.h"
#include "game/progression/reward_manager.h"
#include "game/progression/save_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using TarnCore::Common::CommonEncryptTool;
using TarnCore::Common::VersionController;
using TarnCore::Leaderboard::LeaderboardUI;

// The game scene on a data folder; tables given here stand in the cache as the version check leaves them.
class RewardScene {
public:
    // The order matters: settings first, then the game and its world, then the built-in tables,
    // then the given tables as cache files, and only then Open(), so that the scene starts with
    // the tables the test wants.
    explicit RewardScene(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& tables = {}) {
        // This is static and outlives a scene. Setting it again makes each RewardScene in the
        // process behave like a fresh launch.
        GameFlowManager::isFirstInit = true;
        // A non-empty text would be the load error. A constructor cannot use ASSERT, which returns
        // from the function, so a failure is only recorded.
        EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
        HeadlessOptions options;
        options.dataFolder = folder.string();
        options.contentFolder = FLOEBOLT_CONTENT_DIR;
        game_ = std::make_unique<HeadlessGame>(options);
        game_->world().MakeCurrent();
        RegisterBuiltinTables(game_->world().Get<engine::ResourceRegistry>());  // as every launch does
        for (const auto& [name, text] : tables) {
            const fs::path file = VersionController::getPath(name);
            fs::create_directories(file.parent_path());
            // The table's name goes into the encoding, so a text must be encoded for the file it
            // is put in. The temporary stream closes at the end of this statement, so the file is
            // complete before Open() runs.
            std::ofstream(file, std::ios::binary) << CommonEncryptTool::Encode(text, name);
        }
        game_->Open();
        // The title run goes on behind the result; its hero touches nothing, so the run's score is the test's.
        for (engine::GameObject* shape : {RunnerManager::Instance().runCollider, RunnerManager::Instance().dashCollider})
            shape->SetActive(false);
        // A few frames let the scene's start work finish before a test looks at it.
        Steps(10);
    }

    engine::World& world() { return game_->world(); }
    // These accessors use whichever world is current and do not switch it, so only one RewardScene
    // should be alive at a time. Tests that restart therefore close the first one with a block.
    RewardManager& rewards() { return RewardManager::Instance(); }
    FlagManager& flags() { return FlagManager::Instance(); }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) world().Step();
    }

    // The result of a run with `score` and the account's new `total`: the reward area is prepared, the
    // result sequence runs to its end; each pop-up that opens is written down and closed by its button.
    std::vector<std::string> Result(std::uint64_t score, std::uint64_t total) {
        // The points are added to the run's score, not set. The result equals `score` only because
        // the colliders were switched off before the hero could collect anything. AddScore takes
        // an int, so `score` must fit in one.
        GameFlowManager::Instance().AddScore(static_cast<int>(score));
        // Set before ShowResult(), so that the reward area is prepared with the new total.
        TarnCore::Account::AccountManager::Instance().totalScore = total;
        // ShowResult() prepares the reward area and ShowNext() then starts the sequence that plays
        // it.
        rewards().ShowResult();
        LeaderboardUI::Instance().ShowNext();
        std::vector<std::string> seen;
        RewardManager& r = rewards();
        // The names given here become the start of each recorded line, which is what the tests
        // compare.
        const std::pair<const char*, NewItemEffect*> popups[] = {
            {"StageRelease", r.stageReleaseEffect},         {"StageExist", r.stageExistEffect},
            {"StageNotRelease", r.stageNotReleaseEffect},   {"CharacterRelease", r.characterReleaseEffect},
            {"CharacterExist", r.characterExistEffect},     {"CharacterNotRelease", r.characterNotReleaseEffect}};
        // The limit of 2400 frames, forty seconds at 60 a second, keeps a sequence that never ends
        // from hanging the test. The check after the loop then reports it.
        for (int frame = 0; frame < 60 * 40 && !LeaderboardUI::Instance().isChecked; ++frame) {
            world().Step();
            for (const auto& [name, popup] : popups) {
                if (!popup->gameObject().activeSelf()) continue;
                std::string line = std::string(name) + " " + std::to_string(popup->parent.index);
                // Only pop-ups with a date label get the part in brackets. A plain release line is
                // just the name and the item, such as "StageRelease 1".
                if (popup->releaseDateLabel) line += " (" + popup->releaseDateLabel->text + ")";
                seen.push_back(line);
                // Closing the pop-up at once also keeps the record honest: one that stayed open
                // would be written down again on each following frame.
                r.RewardButtonPressed();
            }
        }
        EXPECT_TRUE(LeaderboardUI::Instance().isChecked) << "the result sequence did not reach its end";
        return seen;
    }

private:
    std::unique_ptr<HeadlessGame> game_;
};

// With a score of 500 this table has two thresholds passed and one ahead, which leaves the bar at
// 500 / 1000 = 0.5.
const std::pair<std::string, std::string> kThreeHigh{"RewardHigh", "score,flag\n100,1\n200,1001\n1000,2\n"};

TEST(RewardManager, AThresholdReachedUnlocksItsItemOnceAlsoAfterARestart) {
    test_support::TempFolder folder("floebolt-rewards-once");
    {
        RewardScene scene(folder.path());  // the built-in tables: 30,000 for the harbour, 150,000 for Tuftle
        // 40,000 passes the 30,000 of the score table but not its 150,000, and it is below the
        // total table's first goal of 200,000, so exactly one pop-up comes.
        EXPECT_EQ(scene.Result(40000, 40000), std::vector<std::string>{"StageRelease 1"});
        EXPECT_EQ(scene.flags().GetFlag(1), RewardManager::kUnlocked);
        EXPECT_EQ(scene.flags().GetFlag(1001), 0);
        // Then the progress to the next goal of each table.
        EXPECT_NEAR(scene.rewards().highBar->fillAmount, 40000.0f / 150000, 1e-4);
        EXPECT_NEAR(scene.rewards().totalBar->fillAmount, 40000.0f / 200000, 1e-4);
        EXPECT_EQ(scene.rewards().highscore, 40000u);
        EXPECT_TRUE(scene.rewards().isFlagUploaded);
        EXPECT_TRUE(scene.flags().needUploadData);  // no session here: the upload waits for the next occasion
    }
    // Same folder, new launch: whatever is known here was read back from what the first scene
    // stored.
    RewardScene again(folder.path());
    EXPECT_EQ(again.rewards().highscore, 40000u);
    // 35,000 is above the 30,000 threshold again, but the item's flag already says unlocked. The
    // total of 75,000 still reaches nothing.
    EXPECT_EQ(again.Result(35000, 75000), std::vector<std::string>{}) << "the harbour was unlocked before";
    EXPECT_EQ(again.flags().GetFlag(1), RewardManager::kUnlocked);
    // A run below the stored best fills the bar with its own score and keeps the best.
    EXPECT_NEAR(again.rewards().highBar->fillAmount, 35000.0f / 150000, 1e-4);
    EXPECT_EQ(again.rewards().highscore, 40000u);
    // The total is stored as text, so its size is not limited to what an int pref can hold.
    EXPECT_EQ(engine::PlayerPrefs().GetString(RewardManager::kTotalscoreKey, ""), "75000");
}

TEST(RewardManager, TwoThresholdsPassedAtOnceUnlockOneAfterTheOtherThenShowTheThird) {
    test_support::TempFolder folder("floebolt-rewards-two");
    RewardScene scene(folder.path(), {kThreeHigh});
    // 500 passes both 100 and 200. The pop-ups come in the order of the thresholds, the second
    // after the first is closed.
    EXPECT_EQ(scene.Result(500, 500), (std::vector<std::string>{"StageRelease 1", "CharacterRelease 1001"}));
    EXPECT_EQ(scene.flags().GetFlag(1), RewardManager::kUnlocked);
    EXPECT_EQ(scene.flags().GetFlag(1001), RewardManager::kUnlocked);
    EXPECT_EQ(scene.flags().GetFlag(2), 0);
    // The bar counts from zero and not from the last threshold: 500 / 1000 gives 0.5, whereas
    // counting from 200 would give 300 / 800 = 0.375.
    EXPECT_NEAR(scene.rewards().highBar->fillAmount, 0.5f, 1e-4);
    EXPECT_TRUE(scene.rewards().highRoot->activeSelf());
}

TEST(RewardManager, ItemsUnlockedBeforeArePassedOverSilently) {
    test_support::TempFolder folder("floebolt-rewards-passed");
    RewardScene scene(folder.path(), {kThreeHigh});
    // The flags are set after the scene has opened but before the result, so the result has to
    // look at the current flags.
    scene.flags().SetFlag(1, RewardManager::kUnlocked, false);  // from the server
    scene.flags().SetFlag(1001, RewardManager::kEarned, false);
    // Both thresholds are passed, yet neither an unlocked nor an already earned item opens a
    // pop-up again.
    EXPECT_EQ(scene.Result(500, 500), std::vector<std::string>{});
    EXPECT_EQ(scene.flags().GetFlag(1001), RewardManager::kEarned) << "earned stays earned until released";
    EXPECT_NEAR(scene.rewards().highBar->fillAmount, 0.5f, 1e-4);
}

TEST(RewardManager, AnItemNotReleasedIsEarnedWithItsMonthAndAnnouncedWhenReleased) {
    test_support::TempFolder folder("floebolt-rewards-release");
    // Only the first threshold is within reach of a score of 500. Its item is the one the release
    // table holds back.
    const std::pair<std::string, std::string> high{"RewardHigh", "score,flag\n100,1\n1000,1001\n"};
    const std::pair<std::string, std::string> waiting{
        "ReleaseItem", "flag,released,year,month,kind,link\n1,0,2027,3,0,https://floebolt.example/themes/1\n"
                       "1001,1,2024,1,1,https://floebolt.example/characters/1001\n"};
    {
        RewardScene scene(folder.path(), {high, waiting});
        const std::vector<std::string> seen = scene.Result(500, 500);
        // An ASSERT, because seen[0] is read right after it.
        ASSERT_EQ(seen.size(), 1u);
        // rfind with position 0 tests how the line starts. Month and year are looked for
        // separately, so the exact form of the date is left open.
        EXPECT_EQ(seen[0].rfind("StageNotRelease 1 (", 0), 0u) << seen[0];
        EXPECT_NE(seen[0].find("March"), std::string::npos) << seen[0];
        EXPECT_NE(seen[0].find("2027"), std::string::npos) << seen[0];
        EXPECT_EQ(scene.flags().GetFlag(1), RewardManager::kEarned);
    }
    {
        // The same tables again: while the item is not released, a new start announces nothing,
        // the check still finishes and the flag stays at earned.
        RewardScene still(folder.path(), {high, waiting});
        still.Steps(30);
        EXPECT_FALSE(RewardFullList::Instance().newReleaseTheme->gameObject().activeSelf());
        EXPECT_TRUE(RewardFullList::Instance().isReleaseCheckDone());
        EXPECT_EQ(still.flags().GetFlag(1), RewardManager::kEarned);
    }
    // For item 1 only the released field has changed, from 0 to 1. The date stays the same, so it
    // is that field which starts the announcement.
    const std::pair<std::string, std::string> out{
        "ReleaseItem", "flag,released,year,month,kind,link\n1,1,2027,3,0,https://floebolt.example/themes/1\n"};
    // The harbour also stands in the total table: it is announced once all the same.
    RewardScene released(folder.path(), {high, out, {"RewardTotal", "score,flag\n5000,1\n"}});
    released.Steps(30);
    RewardFullList& list = RewardFullList::Instance();
    ASSERT_TRUE(list.newReleaseTheme->gameObject().activeSelf()) << "the release is announced at the scene start";
    EXPECT_EQ(list.newReleaseTheme->parent.index, 1);
    // The flag goes from earned to unlocked as soon as the pop-up is shown, before its button is
    // pressed.
    EXPECT_EQ(released.flags().GetFlag(1), RewardManager::kUnlocked);
    EXPECT_FALSE(list.isReleaseCheckDone()) << "the check waits for the pop-up's button";
    list.NextNewUnlock();
    // Item 1 stands in both reward tables. A second announcement for it would open within these
    // frames and keep the check from being done.
    released.Steps(5);
    EXPECT_TRUE(list.isReleaseCheckDone()) << "no second announcement of the same item";
    EXPECT_FALSE(list.newReleaseTheme->gameObject().activeSelf());
}

TEST(RewardManager, ThresholdsOutOfOrderInTheFileAreWalkedInAscendingOrder) {
    test_support::TempFolder folder("floebolt-rewards-order");
    // The row with 1000 comes first in the file. A walk in file order would stop there with a
    // score of 500 and never reach the row with 100.
    RewardScene scene(folder.path(), {{"RewardHigh", "score,flag\n1000,1001\n100,1\n"}});
    EXPECT_EQ(scene.Result(500, 500), std::vector<std::string>{"StageRelease 1"});
    EXPECT_EQ(scene.flags().GetFlag(1001), 0);
    EXPECT_NEAR(scene.rewards().highBar->fillAmount, 0.5f, 1e-4);
}

TEST(RewardManager, TheTotalTableUnlocksThenFillsTowardsTheNextGoalFromEmpty) {
    test_support::TempFolder folder("floebolt-rewards-total");
    RewardScene scene(folder.path());
    // The run's 1,000 points stay below the first score threshold of 30,000, so this unlock comes
    // from the total alone, which passes 200,000.
    EXPECT_EQ(scene.Result(1000, 250000), std::vector<std::string>{"CharacterRelease 1001"});
    EXPECT_EQ(scene.flags().GetFlag(1001), RewardManager::kUnlocked);
    EXPECT_TRUE(scene.rewards().repeatTotalReach);
    // The next goal is 600,000, and the bar again counts from zero: 250,000 / 600,000 is about
    // 0.417.
    EXPECT_NEAR(scene.rewards().totalBar->fillAmount, 250000.0f / 600000, 1e-4);
    EXPECT_EQ(scene.rewards().totalscore, 250000u);
}

TEST(RewardManager, ATableWithNothingLeftShowsItsAllUnlockedArea) {
    test_support::TempFolder folder("floebolt-rewards-all");
    // Two ways to have nothing left: the score table's only row is reached by this result, and the
    // total table has a header but no rows at all.
    RewardScene scene(folder.path(), {{"RewardHigh", "score,flag\n100,1\n"}, {"RewardTotal", "score,flag\n"}});
    EXPECT_EQ(scene.Result(500, 500), std::vector<std::string>{"StageRelease 1"});
    EXPECT_FALSE(scene.rewards().highRoot->activeSelf());
    EXPECT_TRUE(scene.rewards().noHighRoot->activeSelf());
    EXPECT_FALSE(scene.rewards().totalRoot->activeSelf());
    EXPECT_TRUE(scene.rewards().noTotalRoot->activeSelf());
    // True only now that both tables have run out.
    EXPECT_TRUE(scene.rewards().IsAllUnlocked());
}

TEST(RewardCondition, ReadsScoreAndFlagAndRefusesWhatIsNotThat) {
    struct Case {
        const char* line;
        bool ok;
        std::uint64_t score;
        int flag;
    };
    // The largest score accepted is 18446744073709551615, the top of an unsigned 64-bit number.
    // One more is refused and does not wrap round to 0. Spaces around the numbers are allowed,
    // while a sign, a missing field or a third field is not.
    const Case cases[] = {
        {"30000,1", true, 30000, 1},          {"18446744073709551615,1001", true, 18446744073709551615ull, 1001},
        {" 5 , 2 ", true, 5, 2},              {"18446744073709551616,1", false, 0, 0},
        {"-5,1", false, 0, 0},                {"5,-1", false, 0, 0},
        {"5", false, 0, 0},                   {",1", false, 0, 0},
        {"5,1,extra", false, 0, 0},           {"abc,1", false, 0, 0},
    };
    for (const Case& c : cases) {
        RewardCondition read;
        EXPECT_EQ(RewardCondition::Parse(c.line, read), c.ok) << c.line;
        // The parsed values are compared only for accepted lines. What a refused line leaves in
        // `read` is not part of the contract.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(read.score, read.rewardValue), std::make_pair(c.score, c.flag)) << c.line;
        }
    }
    EXPECT_FLOAT_EQ(RewardManager::Fill(5, 0), 1) << "a threshold of 0 is reached, not a division by zero";
    // 900 / 300 would be 3, so the result is capped at a full bar.
    EXPECT_FLOAT_EQ(RewardManager::Fill(900, 300), 1);
}

TEST(RewardFullList, RowsShowEachThresholdsStateAndTheHintComesOnceAtItsRun) {
    test_support::TempFolder folder("floebolt-rewards-list");
    const std::pair<std::string, std::string> waiting{
        "ReleaseItem", "flag,released,year,month,kind,link\n1,1,2024,1,0,https://floebolt.example/themes/1\n"
                       "2,0,2027,11,0,https://floebolt.example/themes/2\n1001,1,2024,1,1,x\n"};
    {
    RewardScene scene(folder.path(), {kThreeHigh, waiting});
    // Together with the table, these two flags give each of the three rows a different state.
    scene.flags().SetFlag(1, RewardManager::kUnlocked, false);
    scene.flags().SetFlag(2, RewardManager::kEarned, false);
    SaveManager::Instance().playerStat.playCount = 2;  // "Tap_Reward_Wait" is 2

    // Invoking the event directly stands for the moment in the result sequence when the hint is
    // due, so no run has to be played.
    LeaderboardUI::Instance().OnCheckRewardRemind.Invoke();
    RewardFullList& list = RewardFullList::Instance();
    EXPECT_TRUE(list.remindUI->activeSelf());
    // While this is set, the result sequence is held until the player has dealt with the hint.
    EXPECT_TRUE(LeaderboardUI::Instance().rewardRemind);

    // Showing one list and then the other checks that the rows and the tab of the first do not
    // remain.
    list.ShowTotalscore();
    list.ShowHighscore();
    scene.Steps(2);
    EXPECT_FALSE(list.remindUI->activeSelf());
    // The stored mark is what keeps the hint away after a relaunch, as the end of this test
    // checks.
    EXPECT_EQ(engine::PlayerPrefs().GetInt(RewardFullList::kRemindKey, 0), 1);
    EXPECT_TRUE(list.highTabOn->activeSelf());
    EXPECT_FALSE(list.totalTabOn->activeSelf());
    std::vector<std::string> rows;
    for (engine::GameObject* row : list.listRoot->gameObject().children()) {
        // Children that are switched off are not on screen, so they do not count as rows.
        if (!row->activeSelf()) continue;
        const RewardListItem& item = *row->GetComponent<RewardListItem>();
        // The text collects each state image that is on. A row showing two states at once would
        // therefore fail the comparison too.
        rows.push_back(std::to_string(item.parent.index) + (item.unlockedImage->activeSelf() ? " unlocked" : "") +
                       (item.lockedImage->activeSelf() ? " locked" : "") +
                       (item.notReleaseImage->activeSelf() ? " waiting: " + item.descLabel->text : ""));
    }
    // The rows follow the thresholds 100, 200 and 1000. Item 1001 is released but has no flag, so
    // it is locked. Item 2 is earned but not released, so its row gives the month from its table
    // line, 11 of 2027.
    EXPECT_EQ(rows, (std::vector<std::string>{"1 unlocked", "1001 locked", "2 waiting: Coming November 2027"}));

    // Closing the list lets the held result sequence go on; the hint never comes back.
    LeaderboardUI::Instance().rewardRemind = false;
    list.Hide();
    // At most 600 frames are waited for the sequence to finish once the list is closed.
    for (int frame = 0; frame < 60 * 10 && !LeaderboardUI::Instance().isChecked; ++frame) scene.Steps(1);
    EXPECT_TRUE(LeaderboardUI::Instance().isChecked);
    }
    RewardScene later(folder.path());
    // The play count is set to the same value that brought the hint before, so only the stored
    // mark can hold it back now.
    SaveManager::Instance().playerStat.playCount = 2;
    LeaderboardUI::Instance().OnCheckRewardRemind.Invoke();
    EXPECT_FALSE(RewardFullList::Instance().remindUI->activeSelf());
}

}  // namespace
