// The hearts in the real game scene: every run costs one, the last starts a wall-clock wait that survives a
// relaunch, the refills by wait (with and without an interstitial) and by video with the friends' bonuses,
// a clock set back, and the countdown's text. A test ad manager stands in for the ad network.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager_core.h"
#include "game/common/build_index.h"
#include "game/progression/life_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/scenes/standard_world.h"
#include "game/ui/loading_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/support/temp_folder.h"

namespace {

using TarnCore::Advertisement::AdsManagerCore;
using TarnCore::LifeConsume::LifeManager;

constexpr std::int64_t kT = 1'800'000'000;  // a moment in 2027

// An ad network that shows what the test says it has.
class TestAds : public AdsManagerCore {
public:
    bool hasVideo = false;
    bool hasInterstitial = false;
    int videosShown = 0;
    int interstitialsShown = 0;

    bool IsVideoLoaded() const override { return hasVideo; }
    bool IsInterstitialLoaded() const override { return hasInterstitial; }

protected:
    bool PlayVideoHandle() override { return hasVideo && ++videosShown; }
    bool ShowInterstitialHandle() override { return hasInterstitial && ++interstitialsShown; }
};

class HeartsTest : public ::testing::Test {
protected:
    HeartsTest() : folder_("floebolt-hearts") {}
    ~HeartsTest() override { Close(); }

    // The game launched on the data folder at wall-clock `now`, in the game scene.
    void Launch(std::int64_t now) {
        Close();
        GameFlowManager::isFirstInit = true;
        LoadingManager::loadingState = 0;
        StandardWorldOptions options;
        options.app.dataFolder = folder_.path();
        options.app.contentFolder = FLOEBOLT_CONTENT_DIR;
        options.app.listenForLinks = false;
        world_ = CreateStandardWorld(options);
        world_->clock().Freeze(now);
        ads_ = &world_->CreateObject("Ads").AddComponent<TestAds>();
        ads_->hasVideo = videoAtLaunch;
        ads_->isInited = true;  // its network has started
        world_->LoadSceneNow(scenes::kGame);
        world_->Step();
    }
    void Close() {
        if (world_) world_->Shutdown();
        world_.reset();
        ads_ = nullptr;
    }
    LifeManager& hearts() { return LifeManager::Instance(); }
    engine::Prefs& prefs() { return engine::PlayerPrefs(); }
    void Advance(std::int64_t seconds) { world_->clock().Advance(seconds); }
    bool Shown(const engine::GameObject* o) const { return o && o->activeInHierarchy(); }
    void SetHearts(int life) {
        hearts().UpdateLifeFromServer(life);
    }

    test_support::TempFolder folder_;
    std::unique_ptr<engine::World> world_;
    TestAds* ads_ = nullptr;
    bool videoAtLaunch = false;
};

TEST_F(HeartsTest, AFirstLaunchHasTheDefaultHeartsAndEverySpentHeartIsStored) {
    Launch(kT);
    EXPECT_EQ(hearts().life, 3);
    EXPECT_EQ(hearts().lifeLabel->text, "3");
    struct Step {
        bool spent;
        int life;
        int recoverTime;
    };
    const Step steps[] = {{true, 2, 0}, {true, 1, 0}, {true, 0, static_cast<int>(kT + 60)}, {false, 0, static_cast<int>(kT + 60)}};
    for (const Step& s : steps) {
        EXPECT_EQ(hearts().DeduceLife(), s.spent);
        EXPECT_EQ(hearts().life, s.life);
        EXPECT_EQ(prefs().GetInt(LifeManager::kLifeKey, -1), s.life);
        EXPECT_EQ(prefs().GetInt(LifeManager::kRecoverTimeKey), s.recoverTime);
    }
}

TEST_F(HeartsTest, EveryRunCostsOneHeartAndNoRunStartsWithoutOne) {
    Launch(kT);
    SetHearts(1);
    world_->Step(40);  // past the start button's guard
    UIManager::Instance().StartGame();
    EXPECT_EQ(hearts().life, 0);
    EXPECT_TRUE(UIManager::Instance().starting);
    world_->Step(90);
    EXPECT_TRUE(GameFlowManager::Instance().isPlaying);

    // The next scene starts with no heart: the panel is open, the start button gone, and a start does nothing.
    Launch(kT + 10);
    EXPECT_EQ(hearts().life, 0);
    EXPECT_TRUE(Shown(hearts().lifeUI));
    EXPECT_FALSE(Shown(hearts().startButton));
    world_->Step(40);
    UIManager::Instance().StartGame();
    world_->Step(90);
    EXPECT_FALSE(UIManager::Instance().starting);
    EXPECT_FALSE(GameFlowManager::Instance().isPlaying);
    EXPECT_EQ(hearts().life, 0);

    // Closed, the panel leaves the start button, which opens it again with its countdown.
    hearts().CloseAllUI();
    EXPECT_FALSE(Shown(hearts().lifeUI));
    EXPECT_TRUE(Shown(hearts().startButton));
    UIManager::Instance().StartGame();
    EXPECT_TRUE(Shown(hearts().lifeUI));
    EXPECT_TRUE(Shown(hearts().waitingUI));
    EXPECT_FALSE(UIManager::Instance().starting);
}

TEST_F(HeartsTest, TheWaitEndsAtItsTimestampAcrossARelaunchAndTheFreeRefillFollows) {
    Launch(kT);
    SetHearts(1);
    ASSERT_TRUE(hearts().DeduceLife());
    Launch(kT + 30);  // closed and opened again half-way
    EXPECT_EQ(hearts().recoverTimestamp, kT + 60);
    EXPECT_TRUE(Shown(hearts().waitingUI));
    world_->Step();
    EXPECT_EQ(hearts().waitTimeLabel->text, "0:30");

    world_->clock().Freeze(kT + 58);
    hearts().ConfirmWait();
    EXPECT_EQ(hearts().life, 0) << "two seconds early";
    world_->clock().Freeze(kT + 59);
    hearts().ConfirmWait();  // one second of tolerance; no interstitial to show: the free refill
    EXPECT_EQ(hearts().life, 3);
    EXPECT_EQ(hearts().waitCount, 1);
    EXPECT_EQ(prefs().GetInt(LifeManager::kRecoverTimeKey, -1), 0);
    EXPECT_EQ(prefs().GetInt(LifeManager::kWaitCountKey), 1);
    EXPECT_FALSE(Shown(hearts().lifeUI));
    EXPECT_TRUE(Shown(hearts().startButton));
}

TEST_F(HeartsTest, TheCountdownSwitchesToTheFinishedPanelByItself) {
    Launch(kT);
    SetHearts(1);
    hearts().DeduceLife();
    hearts().UpdateLifeUIVisible();
    world_->Step();
    EXPECT_EQ(hearts().waitTimeLabel->text, "1:00");
    Advance(60);
    world_->Step();
    EXPECT_FALSE(Shown(hearts().waitingUI));
    EXPECT_TRUE(Shown(hearts().waitCompleteUI));
}

TEST_F(HeartsTest, RefillsGiveTheirAmountsWithTheFriendsBonusesWhereTheyBelong) {
    Launch(kT);
    hearts().OnCalculateVideoBonus.Subscribe([this] { hearts().videoBonus += 5; });
    hearts().OnCalculateWaitBonus.Subscribe([this] { hearts().waitBonus += 2; });
    hearts().UpdateAddHeartDisplay();
    EXPECT_EQ(hearts().videoRewardLabel->text, "+35");
    EXPECT_EQ(hearts().waitRewardLabel->text, "+32");
    EXPECT_EQ(hearts().waitRewardLabelB->text, "+32");

    // The wait paid by an interstitial: the wait amount with its bonus, once it closes.
    SetHearts(1);
    hearts().DeduceLife();
    Advance(60);
    ads_->hasInterstitial = true;
    hearts().ConfirmWait();
    EXPECT_EQ(ads_->interstitialsShown, 1);
    EXPECT_EQ(hearts().life, 0) << "not before the interstitial closes";
    AdsManagerCore::InterstitialResult.Invoke();
    EXPECT_EQ(hearts().life, 32);
    AdsManagerCore::InterstitialResult.Invoke();  // one another screen showed: not this panel's
    EXPECT_EQ(hearts().life, 32);

    // The free refill: no bonus.
    SetHearts(1);
    hearts().DeduceLife();
    Advance(60);
    ads_->hasInterstitial = false;
    hearts().ConfirmWait();
    EXPECT_EQ(hearts().life, 3);
    EXPECT_EQ(hearts().waitCount, 2);

    // A video adds on top of the hearts left, with its bonus; a skipped one gives nothing and reloads.
    SetHearts(2);
    ads_->hasVideo = true;
    hearts().PlayVideo();
    EXPECT_EQ(ads_->videosShown, 1);
    AdsManagerCore::VideoResult.Invoke(true);
    EXPECT_EQ(hearts().life, 37);
    EXPECT_EQ(hearts().videoCount, 1);
    EXPECT_EQ(prefs().GetInt(LifeManager::kVideoCountKey), 1);
    const int preloads = ads_->preloadCount();
    AdsManagerCore::VideoResult.Invoke(false);
    EXPECT_EQ(hearts().life, 37);
    EXPECT_EQ(ads_->preloadCount(), preloads + 1);
}

TEST_F(HeartsTest, ARefillCountsTheTitlesHeartCounterUpAfterItsEffect) {
    Launch(kT);
    SetHearts(2);
    EXPECT_EQ(hearts().lifeLabel->text, "2");
    ads_->hasVideo = true;
    hearts().PlayVideo();
    AdsManagerCore::VideoResult.Invoke(true);
    EXPECT_TRUE(Shown(hearts().videoEffect));
    world_->Step(60 * 3 - 10);
    EXPECT_EQ(hearts().lifeLabel->text, "2") << "the effect plays first";
    world_->Step(10 + 60 * 2 + 5);
    EXPECT_EQ(hearts().lifeLabel->text, "32");
}

TEST_F(HeartsTest, WithoutAVideoThePanelSaysSoAndNothingChanges) {
    Launch(kT);
    SetHearts(0);
    hearts().PlayVideo();
    EXPECT_TRUE(Shown(hearts().noAdsUI));
    EXPECT_EQ(hearts().life, 0);
    hearts().CloseNoAdsUI();
    EXPECT_FALSE(Shown(hearts().noAdsUI));
}

TEST_F(HeartsTest, AStartWithoutHeartsAndWithoutAVideoAsksForOnePreload) {
    Launch(kT);
    SetHearts(0);
    Launch(kT + 1);
    EXPECT_EQ(ads_->preloadCount(), 1);
    videoAtLaunch = true;
    Launch(kT + 2);
    EXPECT_EQ(ads_->preloadCount(), 0);
}

TEST_F(HeartsTest, AClockSetBackADayNeitherEndsTheWaitNorMakesItEndless) {
    Launch(kT);
    SetHearts(1);
    hearts().DeduceLife();
    Launch(kT - 86400);  // the device's clock went back a day
    EXPECT_EQ(hearts().life, 0);
    EXPECT_EQ(hearts().recoverTimestamp, kT - 86400 + 60) << "no longer than a fresh wait";
    EXPECT_EQ(prefs().GetInt(LifeManager::kRecoverTimeKey), static_cast<int>(kT - 86400 + 60));
    hearts().ConfirmWait();
    EXPECT_EQ(hearts().life, 0);
    Advance(60);
    hearts().ConfirmWait();
    EXPECT_EQ(hearts().life, 3);

    // Set back while the panel is open: the countdown never shows more than a fresh wait.
    SetHearts(1);
    hearts().DeduceLife();
    hearts().UpdateLifeUIVisible();
    Advance(-86400);
    world_->Step();
    EXPECT_EQ(hearts().waitTimeLabel->text, "1:00");
    EXPECT_EQ(hearts().life, 0);
}

TEST(LifeManagerCountdown, ReadsAsMinutesAndSecondsAndFromAnHourOnWithHours) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    const Case cases[] = {{1, "0:01"}, {125, "2:05"}, {3599, "59:59"}, {3600, "1:0:00"}, {3725, "1:2:05"}, {90061, "25:1:01"}};
    for (const Case& c : cases) EXPECT_EQ(LifeManager::FormatRemaining(c.seconds), c.text) << c.seconds;
}

}  // namespace
