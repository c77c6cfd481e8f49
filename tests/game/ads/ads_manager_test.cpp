// The ad manager on the desktop's local ad network in the real game scene: a video refills the hearts only
// when watched to its end, the music gives way to every full-screen ad and comes back after it, failed
// loads are tried again every 15 s, the interstitial after every fifth run holds the way to the next run
// until it is closed, and without a fill the game's own picture takes the video's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/application.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_overlay.h"
#include "game/ads/ads_manager_core.h"
#include "game/ads/custom_interstitial_manager.h"
#include "game/audio/audio_manager.h"
#include "game/progression/life_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/game/ads/ads_scene.h"

namespace ads_test {
namespace {

using TarnCore::Advertisement::AdOverlay;
using TarnCore::LifeConsume::LifeManager;
using TarnCore::Promote::CustomInterstitialManager;

bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

engine::LocalAdSettings Network(double fillRate) {
    engine::LocalAdSettings settings;
    settings.fillRate = fillRate;
    settings.loadSeconds = 1;
    settings.videoSeconds = 15;
    settings.interstitialCloseSeconds = 5;
    return settings;
}

AdOverlay& Overlay(engine::World& world) { return *world.FindObjectOfType<AdOverlay>(); }

TEST(AdsManager, OnlyAVideoWatchedToItsEndRefillsTheHearts) {
    struct Case {
        double watched;  // seconds before the player closes it
        int hearts;
        const char* events;
    };
    const Case cases[] = {
        {5, 0, "music-off video- music-on "},
        {14.5, 0, "music-off video- music-on "},
        {16, 30, "music-off video+ music-on "},
    };
    for (const Case& c : cases) {
        test_support::TempFolder folder("floebolt-ads-video");
        SceneSetUp setUp;
        setUp.ads = Network(1);
        setUp.life = 0;
        AdsScene scene(folder.path(), setUp);
        LifeManager& hearts = LifeManager::Instance();
        scene.Seconds(1.5);  // the video the empty hearts asked for at the start is in
        ASSERT_TRUE(scene.ads().IsVideoLoaded());
        ASSERT_TRUE(AudioManager::isBGM());
        EventLog log;
        const int preloads = scene.ads().preloadCount();

        hearts.PlayVideo();
        EXPECT_FALSE(Shown(hearts.noAdsUI));
        scene.Frames(2);
        AdOverlay& overlay = Overlay(scene.world());
        EXPECT_TRUE(Shown(overlay.fullScreen));
        EXPECT_TRUE(Shown(overlay.closeButton));  // a video may be closed at any time
        EXPECT_FALSE(AudioManager::isBGM()) << "the music gives way to the ad";
        scene.Seconds(c.watched);
        overlay.closeButton->GetComponent<engine::Button>()->Press();
        scene.Frames(3);
        EXPECT_FALSE(Shown(overlay.fullScreen));
        EXPECT_EQ(log.text, c.events) << c.watched;
        EXPECT_EQ(hearts.life, c.hearts) << c.watched;
        EXPECT_TRUE(AudioManager::isBGM()) << "the player's music is back";
        // A video closed early asks for the next one at once; a used one is never shown twice.
        EXPECT_EQ(scene.ads().preloadCount(), preloads + (c.hearts == 0 ? 1 : 0)) << c.watched;
        if (c.hearts > 0) {
            EXPECT_FALSE(scene.ads().IsVideoLoaded());
        }
    }
}

TEST(AdsManager, AFailedLoadIsTriedAgainEvery15SecondsUntilOneFills) {
    test_support::TempFolder folder("floebolt-ads-retry");
    SceneSetUp setUp;
    setUp.ads = Network(0);
    AdsScene scene(folder.path(), setUp);
    const int before = scene.network().loadsStarted();
    scene.ads().PreloadAll();  // a video and an interstitial
    scene.Frames(1);
    EXPECT_EQ(scene.network().loadsStarted(), before + 2);
    // Each load fails a second after it starts; the next starts 15 s after the failure.
    scene.Seconds(15.5);
    EXPECT_EQ(scene.network().loadsStarted(), before + 2) << "no retry before 15 s";
    scene.Seconds(1);
    EXPECT_EQ(scene.network().loadsStarted(), before + 4);
    scene.Seconds(16);
    EXPECT_EQ(scene.network().loadsStarted(), before + 6);
    EXPECT_FALSE(scene.ads().IsVideoLoaded());
    engine::LocalAdSettings filled = scene.network().settings();
    filled.fillRate = 1;
    scene.network().SetSettings(filled);
    scene.Seconds(18);  // the load in flight was already refused; the next one fills
    EXPECT_TRUE(scene.ads().IsVideoLoaded());
    EXPECT_TRUE(scene.ads().IsInterstitialLoaded());
    const int loaded = scene.network().loadsStarted();
    scene.Seconds(40);
    EXPECT_EQ(scene.network().loadsStarted(), loaded) << "a filled load is not tried again";
}

TEST(AdsManager, TheInterstitialAfterEveryFifthRunHoldsTheNextRunUntilItIsClosed) {
    test_support::TempFolder folder("floebolt-ads-round");
    SceneSetUp setUp;
    setUp.ads = Network(1);
    AdsScene scene(folder.path(), setUp);
    engine::PlayerPrefs().SetInt(UIManager::kPlayCountKey, 3);
    UIManager& ui = UIManager::Instance();
    ui.PrepareResult();  // the fourth run: none due
    EXPECT_FALSE(ui.needShowInterstitial);
    ui.PrepareResult();  // the fifth
    ASSERT_TRUE(ui.needShowInterstitial);
    scene.Seconds(1.5);
    ASSERT_TRUE(scene.ads().IsInterstitialLoaded());

    EventLog log;
    scene.world().CreateObject("ThisScene");  // gone when the scene is reloaded
    ui.ResultEnd();
    scene.Frames(2);
    AdOverlay& overlay = Overlay(scene.world());
    EXPECT_TRUE(Shown(overlay.fullScreen));
    EXPECT_FALSE(Shown(overlay.closeButton)) << "the countdown runs first";
    EXPECT_EQ(overlay.countdown->text, "Close in 5 s");
    scene.Seconds(3);
    EXPECT_EQ(overlay.countdown->text, "Close in 2 s");
    overlay.Close();  // too early: nothing happens
    scene.Seconds(3);
    EXPECT_TRUE(Shown(overlay.fullScreen));
    EXPECT_NE(scene.world().Find("ThisScene"), nullptr) << "the next run waits for the close";
    EXPECT_FALSE(AudioManager::isBGM());
    overlay.closeButton->GetComponent<engine::Button>()->Press();
    scene.Seconds(1);
    EXPECT_EQ(log.text, "music-off inter music-on ");
    EXPECT_TRUE(AudioManager::isBGM());
    EXPECT_EQ(scene.world().Find("ThisScene"), nullptr) << "the game scene was reloaded for the next run";
    EXPECT_FALSE(UIManager::Instance().needShowInterstitial);
}

TEST(AdsManager, WithoutAFillTheGamesOwnPictureTakesTheVideosPlaceOncePerScene) {
    test_support::TempFolder folder("floebolt-ads-custom");
    SceneSetUp setUp;
    setUp.ads = Network(0);
    setUp.life = 0;
    setUp.tables = {{"CustomInterstitial", "from,to,image,ios,android\n" + std::to_string(kNow - 10) + "," +
                                               std::to_string(kNow + 3600) +
                                               ",house.jpg,https://floebolt.example/fish,https://floebolt.example/fish-a\n"}};
    setUp.pictures = {"house.jpg"};
    AdsScene scene(folder.path(), setUp);
    engine::App().SetReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    LifeManager& hearts = LifeManager::Instance();
    CustomInterstitialManager& custom = CustomInterstitialManager::Instance();
    EventLog log;

    hearts.PlayVideo();
    EXPECT_FALSE(Shown(hearts.noAdsUI));
    EXPECT_TRUE(Shown(custom.iconUI));
    ASSERT_TRUE(custom.shownPicture());
    EXPECT_EQ(custom.shownPicture()->width, 64);
    EXPECT_EQ(custom.currentURL, "https://floebolt.example/fish");
    scene.Seconds(1);
    EXPECT_EQ(log.text, "") << "no reward, no result, and the music plays on";
    EXPECT_TRUE(AudioManager::isBGM());
    EXPECT_EQ(hearts.life, 0);
    custom.IconPressed();
    EXPECT_EQ(engine::App().lastOpenedURL(), "https://floebolt.example/fish");
    custom.HideMessage();

    hearts.PlayVideo();  // the second offer of the scene
    EXPECT_TRUE(Shown(hearts.noAdsUI));
    EXPECT_FALSE(Shown(custom.iconUI));
    EXPECT_EQ(engine::PlayerPrefs().GetInt(CustomInterstitialManager::kMsgIndexKey, -1), 0);
}

TEST(AdsManager, TheRemoteTestSwitchTakesTheTestUnitsOfTheBuild) {
    for (const bool test : {false, true}) {
        test_support::TempFolder folder("floebolt-ads-units");
        SceneSetUp setUp;
        setUp.ads = Network(1);
        setUp.tables = {{"General", std::string("key,value\nTest_Ads,") + (test ? "1" : "0") + "\n"}};
        AdsScene scene(folder.path(), setUp);
        EXPECT_EQ(scene.ads().isTestMode, test);
        scene.ads().PreloadAll();
        scene.Seconds(1.5);
        ASSERT_TRUE(scene.ads().PlayVideo());
        ASSERT_NE(scene.network().showing(), nullptr);
        // The desktop counts as "not Android": the iOS units.
        EXPECT_EQ(scene.network().showing()->unitId,
                  test ? "floebolt-house/test/ios/rewarded" : "floebolt-house/ios/rewarded");
    }
}

TEST(AdsManager, OfflineWithoutAVideoNothingIsShown) {
    test_support::TempFolder folder("floebolt-ads-offline");
    SceneSetUp setUp;
    setUp.ads = Network(0);
    setUp.life = 0;
    setUp.tables = {{"CustomInterstitial", "from,to,image,ios,android\n0,9999999999,house.jpg,https://a.example/,https://a.example/\n"}};
    setUp.pictures = {"house.jpg"};
    AdsScene scene(folder.path(), setUp);
    engine::App().SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    LifeManager::Instance().PlayVideo();
    EXPECT_TRUE(Shown(LifeManager::Instance().noAdsUI));
    EXPECT_FALSE(Shown(CustomInterstitialManager::Instance().iconUI));
    EXPECT_TRUE(AudioManager::isBGM());
}

}  // namespace
}  // namespace ads_test

namespace ads_test {
namespace {

// The network's notices in the orders a real network may send them.
class NoticeOrder : public TarnCore::Advertisement::AdsManagerCore {
public:
    using AdsManagerCore::HandleRewardedAdClosed;
    using AdsManagerCore::HandleUserEarnedReward;

protected:
    bool PlayVideoHandle() override { return true; }
};

// Delivers each frame's notices during that frame's update, as the network's notices come in a frame.
class Notices : public engine::Component {
public:
    NoticeOrder* core = nullptr;
    std::vector<std::string> frames;  // per frame: "r" the reward, "c" the close, in order

protected:
    void Update() override {
        if (next_ >= frames.size()) return;
        for (char notice : frames[next_++]) {
            if (notice == 'r') core->HandleUserEarnedReward();
            else core->HandleRewardedAdClosed();
        }
    }

private:
    std::size_t next_ = 0;
};

TEST(AdsManagerCore, ARewardNoticeInTheFrameOfTheCloseOrTheNextStillCounts) {
    struct Case {
        std::vector<std::string> frames;
        const char* result;
    };
    const Case cases[] = {{{"rc"}, "video+ "}, {{"cr"}, "video+ "}, {{"c", "r"}, "video+ "},
                          {{"c", "", "r"}, "video- "}, {{"c"}, "video- "}};
    for (const Case& c : cases) {
        engine::World world;
        auto& core = world.CreateObject("Ads").AddComponent<NoticeOrder>();
        core.isInited = true;
        auto& notices = world.CreateObject("Network").AddComponent<Notices>();
        notices.core = &core;
        notices.frames = c.frames;
        EventLog log;
        ASSERT_TRUE(core.PlayVideo());
        world.Step(5);
        EXPECT_EQ(log.text, std::string(c.result) + "music-on ") << c.frames.size();
        // A notice too late for its video does not reward the next one.
        log.text.clear();
        ASSERT_TRUE(core.PlayVideo());
        notices.frames.push_back("c");
        world.Step(3);
        EXPECT_EQ(log.text, "video- music-on ") << c.frames.size();
        world.Shutdown();
    }
}

}  // namespace
}  // namespace ads_test
