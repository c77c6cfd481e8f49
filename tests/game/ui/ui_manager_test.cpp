// The UI manager in the real game scene: the start guard and the start sequence, the play count and the
// interstitial rounds, the end of a run through the result screen back to a new title, and the test switches.
#include <gtest/gtest.h>

#include <string>

#include "app/tables/builtin_tables.h"
#include "engine/anim/animator.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/res/resource_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/audio_manager.h"
#include "game/common/number_format.h"
#include "game/leaderboard/leaderboard_new_record_ui.h"
#include "game/online/game_settings.h"
#include "game/online/tarn_setting.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "game/stage/stage_manager.h"
#include "game/ui/result_ui.h"
#include "tests/game/ui/screens_world.h"

namespace ui_test {
namespace {

TEST(UIManagerStart, TapsInTheFirstHalfSecondAndDuringTheSequenceDoNothing) {
    ScreensWorld game;
    UIManager& ui = game.ui();
    ui.StartGame();  // the scene has just been built
    game.Step(29);
    ui.StartGame();  // still inside the first half second
    EXPECT_FALSE(ui.starting);
    game.Step(2);
    EXPECT_FALSE(ui.delayStart);

    ui.StartGame();
    EXPECT_TRUE(ui.starting);
    game.Step(30);
    ui.StartGame();  // a second tap while the sequence runs
    EXPECT_FALSE(game.flow().isPlaying);
    EXPECT_TRUE(game.Shown("TitleUI"));

    game.Step(31);  // one second after the tap: the run begins, the in-run screen replaces the title
    EXPECT_TRUE(game.flow().isPlaying);
    EXPECT_FALSE(game.Shown("TitleUI"));
    EXPECT_TRUE(game.Shown("MainUI"));
    EXPECT_FALSE(game.Shown("Ready"));
    game.Seconds(0.25);
    EXPECT_TRUE(game.Shown("Ready"));
    EXPECT_FALSE(game.Shown("Go"));
    game.Seconds(1);
    EXPECT_TRUE(game.Shown("Go"));
    // One start only: the run entered level 1, not level 2.
    EXPECT_EQ(game.flow().levelIndex, 1);
}

struct RoundCase {
    const char* setting;  // the remote setting "Interstitial_Show_Round", or null for its default
    int runs;
    std::string interstitialAfter;  // the runs after which an interstitial is due
};

class InterstitialRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(InterstitialRound, EveryNthRunOnTheDeviceIsFollowedByAnInterstitial) {
    const RoundCase& c = GetParam();
    ScreensWorld game;
    if (c.setting) TarnCore::Common::TarnSetting::Instance().settings[std::string(UIManager::kInterstitialRoundSetting)] = c.setting;
    UIManager& ui = game.ui();
    std::string due;
    for (int run = 1; run <= c.runs; ++run) {
        ui.needShowInterstitial = false;
        ui.PrepareResult();
        if (ui.needShowInterstitial) due += std::to_string(run) + " ";
    }
    EXPECT_EQ(due, c.interstitialAfter);
    EXPECT_EQ(engine::PlayerPrefs().GetInt(UIManager::kPlayCountKey), c.runs);
    EXPECT_EQ(UIManager::PlayCount(), c.runs);
}

INSTANTIATE_TEST_SUITE_P(Rounds, InterstitialRound,
                         ::testing::Values(RoundCase{nullptr, 16, "5 10 15 "}, RoundCase{"3", 7, "3 6 "},
                                           RoundCase{"1", 3, "1 2 3 "}, RoundCase{"0", 6, ""},
                                           RoundCase{"-2", 4, ""}));

TEST(UIManagerPlayCount, KeepsCountingAcrossLaunchesOnTheDevice) {
    ScreensWorld game;
    engine::PlayerPrefs().SetInt(UIManager::kPlayCountKey, 4);
    game.ui().PrepareResult();
    EXPECT_TRUE(game.ui().needShowInterstitial);
    EXPECT_EQ(UIManager::PlayCount(), 5);
}

TEST(TitleCharacterButton, ShowsOnlyAReleasedOwnedCharacterAndGoesToIt) {
    ScreensWorld game;
    // The built-in release table, deciphered with the shared settings.
    ASSERT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
    RegisterBuiltinTables(game.world->Get<engine::ResourceRegistry>());
    ItemReleaseManager::Instance().Load();
    ASSERT_NE(ItemReleaseManager::Instance().GetInfo(1001), nullptr);
    game.Step();
    RunnerManager& runner = RunnerManager::Instance();
    ASSERT_NE(runner.characterButton, nullptr);
    EXPECT_EQ(runner.NextCharacter(), runner.character()) << "nothing unlocked: the character stays";
    EXPECT_FALSE(runner.characterButton->activeSelf());
    const int scene = game.world->activeScene();
    runner.GoNextCharacter();
    game.Seconds(1);
    EXPECT_EQ(LoadingManager::loadingState, 0) << "no reload towards a character nobody chose";
    EXPECT_EQ(game.world->activeScene(), scene);

    FlagManager::Instance().SetFlag(1001, 1, true);  // earned before its release counts as not owned
    runner.CheckNextCharacter();
    EXPECT_FALSE(runner.characterButton->activeSelf());
    FlagManager::Instance().SetFlag(1001, 2, true);
    runner.CheckNextCharacter();
    EXPECT_EQ(runner.NextCharacter(), 1001);
    EXPECT_TRUE(runner.characterButton->activeSelf());
    EXPECT_EQ(runner.characterButtonImage->sprite, "Sprites/1001/ButtonIcon");
    runner.GoNextCharacter();
    EXPECT_EQ(engine::PlayerPrefs().GetInt(RunnerManager::kCharacterKey), 1001);
    game.Seconds(1);
    EXPECT_NE(LoadingManager::loadingState, 0) << "the change reloads through the loading scene";
}

TEST(TitleThemeButton, ShowsOnlyAReleasedOwnedThemeAndGoesToIt) {
    ScreensWorld game;
    ASSERT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
    RegisterBuiltinTables(game.world->Get<engine::ResourceRegistry>());
    ItemReleaseManager::Instance().Load();
    game.Step();
    StageManager& stage = StageManager::Instance();
    ASSERT_NE(stage.themeButton, nullptr);
    stage.CheckNextTheme();
    EXPECT_FALSE(stage.themeButton->activeSelf());
    FlagManager::Instance().SetFlag(1, 2, true);
    stage.CheckNextTheme();
    EXPECT_TRUE(stage.themeButton->activeSelf());
    EXPECT_EQ(stage.NextTheme(), 1);
    stage.GoNextTheme();
    EXPECT_EQ(engine::PlayerPrefs().GetInt(StageManager::kThemeKey), 1);
}

TEST(UIManagerResult, ARunThatEndsShowsItsScoreAndDistanceAndTheNextButtonStartsANewTitle) {
    ScreensWorld game;
    game.Seconds(0.6);
    game.ui().StartGame();
    // Nobody touches the screen: the first obstacle ends the run, then the result opens.
    ASSERT_GT(game.StepUntil([&] { return game.Shown("ResultUI"); }, 60 * 40), 0);
    UIManager& ui = game.ui();
    EXPECT_FALSE(game.Shown("MainUI"));
    EXPECT_EQ(UIManager::PlayCount(), 1);
    EXPECT_EQ(ui.leftButton->GetInteger("action"), 1);  // the touch-area hints left when the run stopped
    EXPECT_EQ(ui.rightButton->GetInteger("action"), 1);

    const GameStat& stat = game.flow().stat;
    ASSERT_GT(stat.score, 0u);
    ResultUI& result = ResultUI::Instance();
    EXPECT_EQ(result.scoreLabel->text, NumberFormat::Grouped(stat.score));
    EXPECT_EQ(result.distLabel->text, NumberFormat::Fixed(stat.dist / 1000.0, 2) + " km");

    const int loads = game.world->sceneLoadCount();
    engine::GameObject* next = game.Find("NextButton");
    ASSERT_NE(next, nullptr);
    // The way to the next run appears once the boards' result sequence has ended; its popups (a first run is
    // a new best) wait for their button.
    ASSERT_GT(game.StepUntil(
                  [&] {
                      for (auto* popup : game.world->FindObjectsOfType<TarnCore::Leaderboard::LeaderboardNewRecordUI>())
                          popup->Next();
                      return next->activeSelf();
                  },
                  60 * 20),
              0);
    next->GetComponent<engine::Button>()->Press();
    next->GetComponent<engine::Button>()->Press();  // a second press while the first waits does nothing more
    // 0.2 s of the button's delay, 0.25 s to hide the button, 0.125 s more to reload.
    game.Seconds(0.5);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(game.world->sceneLoadCount(), loads);
    const int reload = game.StepUntil([&] { return game.world->sceneLoadCount() == loads + 1; }, 30);
    EXPECT_GT(reload, 0);
    EXPECT_LE(reload, ScreensWorld::Frames(0.075) + 2);
    EXPECT_EQ(game.world->time().timeScale, 1);
    // A new title run, reached directly: no loading overlay.
    EXPECT_TRUE(game.Shown("TitleUI"));
    EXPECT_FALSE(game.Shown("FromLoad"));
    EXPECT_FALSE(game.ui().starting);
    EXPECT_TRUE(game.ui().delayStart);
}

TEST(UIManagerSwitches, MusicAndSoundSwitchesFlipAndTheirOffMarksFollowOnBothPanels) {
    ScreensWorld game;
    game.Step();
    UIManager& ui = game.ui();
    AudioManager::SetBGM(true);
    AudioManager::SetSE(true);
    ui.BGMOnOff();
    EXPECT_FALSE(AudioManager::isBGM());
    EXPECT_TRUE(ui.BGMOffImage->activeSelf());
    EXPECT_TRUE(ui.BGMOffImage_Pause->activeSelf());
    EXPECT_FALSE(ui.SEOffImage->activeSelf());
    EXPECT_EQ(engine::PlayerPrefs().GetInt(std::string(AudioManager::kBGMPref), 1), 0);  // stored
    ui.SEOnOff();
    EXPECT_FALSE(AudioManager::isSE());
    EXPECT_TRUE(ui.SEOffImage->activeSelf());
    EXPECT_TRUE(ui.SEOffImage_Pause->activeSelf());
    // A new scene shows the switches as they were left.
    game.world->LoadScene(scenes::kGame);
    game.Step(2);
    EXPECT_TRUE(game.ui().BGMOffImage->activeSelf());
    EXPECT_TRUE(game.ui().SEOffImage_Pause->activeSelf());
    game.ui().BGMOnOff();
    game.ui().SEOnOff();
    EXPECT_TRUE(AudioManager::isBGM());
    EXPECT_FALSE(game.ui().BGMOffImage->activeSelf());
    EXPECT_FALSE(game.ui().SEOffImage->activeSelf());
}

TEST(UIManagerSwitches, AntiAliasAndFrameRateCycleThroughTheirSettingsWithTheirLabels) {
    ScreensWorld game;
    UIManager& ui = game.ui();
    // Only the developer panel offers the anti-alias switch: the desktop's renderer cannot honour it.
    ASSERT_NE(ui.aaLabel, nullptr);
    game.Step();
    ui.SwitchAA();
    ui.SwitchAA();
    ui.SwitchAA();
    ui.SwitchAA();  // round to 0x again, with the label written
    EXPECT_EQ(ui.aaLabel->text, "Anti-Alias 0x");
    EXPECT_EQ(ui.fpsLabel->text, "Target 60 FPS");
    const char* aaLabels[] = {"Anti-Alias 2x", "Anti-Alias 4x", "Anti-Alias 8x", "Anti-Alias 0x", "Anti-Alias 2x"};
    const int samples[] = {2, 4, 8, 0, 2};
    for (int i = 0; i < 5; ++i) {
        ui.SwitchAA();
        EXPECT_EQ(ui.aaLabel->text, aaLabels[i]);
        EXPECT_EQ(game.world->Get<engine::QualitySettings>().antiAliasing(), samples[i]);
    }
    const char* fpsLabels[] = {"Target 30 FPS", "Target 20 FPS", "Target 60 FPS", "Target 30 FPS"};
    const int interval[] = {2, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        ui.SwitchFPS();
        EXPECT_EQ(ui.fpsLabel->text, fpsLabels[i]);
        EXPECT_EQ(game.world->time().renderFrameInterval, interval[i]);
    }
    // The positions are the application's: a reloaded scene shows them, and nothing is stored.
    game.world->LoadScene(scenes::kGame);
    game.Step(2);
    EXPECT_EQ(game.world->Get<engine::QualitySettings>().antiAliasing(), 2);
    EXPECT_EQ(game.ui().fpsLabel->text, "Target 30 FPS");
}

}  // namespace
}  // namespace ui_test
