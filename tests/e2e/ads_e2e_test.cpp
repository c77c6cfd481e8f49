// Ads end to end on the desktop's local ad network, against the real server: a player without hearts
// watches a rewarded video to its end, gets the hearts and starts a run that reaches the server; with the
// network filling nothing, the game's own picture (its table and picture delivered by the server) takes the
// video's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <ctime>
#include <fstream>

#include "engine/ads/local_ad_network.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ad_overlay.h"
#include "game/ads/ads_manager_core.h"
#include "game/ads/custom_interstitial_manager.h"
#include "game/online/version_controller.h"
#include "game/progression/life_manager.h"
#include "game/ui/ui_manager.h"
#include "tests/e2e/e2e_device.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pictures.h"

namespace {

using TarnCore::Advertisement::AdOverlay;
using TarnCore::Advertisement::AdsManagerCore;
using TarnCore::LifeConsume::LifeManager;
using TarnCore::Promote::CustomInterstitialManager;

engine::LocalAdSettings Network(double fillRate) {
    engine::LocalAdSettings settings;
    settings.fillRate = fillRate;
    settings.loadSeconds = 1;
    settings.videoSeconds = 6;
    return settings;
}

// The game scene again with no hearts left and the wait still running, as after a relaunch.
void OutOfHearts(e2e::Device& device) {
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetInt("Life", 0);
    prefs.SetInt("RecoverTime", static_cast<int>(LifeManager::CurrentTimestamp() + 600));
    prefs.Save();
    device.world().LoadScene(scenes::kGame);
    device.world().Step(60);  // past the start button's guard; the network has started
}

bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

TEST(AdsEndToEnd, WithoutHeartsAVideoWatchedToItsEndRefillsThemAndTheRunStarts) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    test_support::ServerProcess server;
    test_support::TempFolder folder("floebolt-ads-e2e");
    e2e::Device device(folder / "device", server.root(), true, 11, Network(1));
    ASSERT_TRUE(device.StartAccount());
    OutOfHearts(device);
    LifeManager& hearts = LifeManager::Instance();
    ASSERT_EQ(hearts.life, 0);

    UIManager::Instance().StartGame();  // no heart: the heart-out panel instead
    EXPECT_TRUE(Shown(hearts.lifeUI));
    EXPECT_FALSE(device.flow().isPlaying);
    ASSERT_TRUE(device.Until([] { return AdsManagerCore::Instance().IsVideoLoaded(); }));
    ASSERT_TRUE(device.Until([&] { return device.ads()->banner() != nullptr; })) << "the panel shows the banner";

    device.world().Find("PlayVideo")->GetComponent<engine::Button>()->Press();
    device.world().Step(2);
    AdOverlay& overlay = *device.world().FindObjectOfType<AdOverlay>();
    ASSERT_TRUE(Shown(overlay.fullScreen));
    device.world().Step(6 * 60 + 10);  // the whole video
    EXPECT_EQ(overlay.countdown->text, "Reward earned");
    overlay.closeButton->GetComponent<engine::Button>()->Press();
    device.world().Step(3);
    EXPECT_FALSE(Shown(overlay.fullScreen));
    EXPECT_EQ(hearts.life, 30);
    EXPECT_EQ(hearts.videoCount, 1);

    hearts.CloseAllUI();
    EXPECT_EQ(device.ads()->banner(), nullptr) << "closing the panel takes the banner away";
    UIManager::Instance().StartGame();
    ASSERT_TRUE(device.Until([&] { return device.flow().isPlaying; }));
    EXPECT_EQ(hearts.life, 29);
    const std::uint64_t score = device.PlayRun(20);
    EXPECT_GT(score, 0u);
    EXPECT_TRUE(device.flow().isResultShown());
    EXPECT_TRUE(device.Until([&] { return device.ads()->banner() != nullptr; })) << "the result shows the banner";
}

TEST(AdsEndToEnd, WithNothingFilledTheServersOwnPictureTakesTheVideosPlace) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    test_support::ServerProcess server;
    // The operator publishes the table and its picture.
    const std::int64_t now = std::time(nullptr);
    std::filesystem::create_directories(server.tablesDir() / "5");
    std::ofstream(server.tablesDir() / "5" / "CustomInterstitial.csv")
        << "from,to,image,ios,android\n"
        << now - 3600 << "," << now - 60 << ",old.jpg,https://floebolt.example/old,https://floebolt.example/old\n"
        << now - 3600 << "," << now + 3600 << ",fish.jpg,https://floebolt.example/fish,https://floebolt.example/fish\n";
    std::filesystem::create_directories(server.dataDir() / "files" / "v1");
    std::ofstream(server.dataDir() / "files" / "v1" / "fish.jpg", std::ios::binary)
        << test_support::MakeJpeg(320, 240, 0x2f6fb5);
    std::ofstream(server.dataDir() / "files" / "v1" / "old.jpg", std::ios::binary)
        << test_support::MakeJpeg(320, 240, 0xb5562f);

    test_support::TempFolder folder("floebolt-ads-e2e-custom");
    e2e::Device device(folder / "device", server.root(), true, 12, Network(0));
    ASSERT_TRUE(device.StartAccount());
    // The launch's version check brings the table; the next scene reads it and fetches its pictures.
    TarnCore::Common::VersionController::Instance().Go();
    ASSERT_TRUE(device.Until([] { return TarnCore::Common::VersionController::oldVersion() == 5; }));
    OutOfHearts(device);
    CustomInterstitialManager& custom = CustomInterstitialManager::Instance();
    ASSERT_TRUE(device.Until([&] { return custom.infos.size() == 2 && custom.infos[1].isReady; }));

    LifeManager& hearts = LifeManager::Instance();
    bool anyResult = false;
    const engine::EventToken listen = AdsManagerCore::VideoResult.Subscribe([&](bool) { anyResult = true; });
    hearts.PlayVideo();
    EXPECT_FALSE(Shown(hearts.noAdsUI));
    ASSERT_TRUE(Shown(custom.iconUI));
    EXPECT_EQ(custom.currentURL, "https://floebolt.example/fish") << "the expired entry is never shown";
    EXPECT_EQ(custom.shownPicture()->width, 320);
    device.world().Step(40);  // it has slid in from below
    EXPECT_NEAR(custom.iconImage->gameObject().transform().localPosition().y, 0, 0.01);
    EXPECT_FALSE(anyResult);
    EXPECT_EQ(hearts.life, 0) << "the game's own picture gives no reward";
    AdsManagerCore::VideoResult.Unsubscribe(listen);
}

}  // namespace
