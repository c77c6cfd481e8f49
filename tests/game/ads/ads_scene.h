// The game scene of a headless game with the local ad network, on a data folder of its own: the world's
// clock frozen at a moment the test picks, tables given by the test standing in the cache as the version
// check leaves them, and promotion pictures already in the picture folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/floebolt/headless_game.h"
#include "app/tables/builtin_tables.h"
#include "engine/ads/local_ad_network.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "game/ads/ads_manager_core.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/game_settings.h"
#include "game/online/version_controller.h"
#include "game/run/game_flow_manager.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pictures.h"

namespace ads_test {

constexpr std::int64_t kNow = 1'800'000'000;  // a moment in 2027

struct SceneSetUp {
    engine::LocalAdSettings ads;
    std::vector<std::pair<std::string, std::string>> tables;  // name, plain text
    std::vector<std::string> pictures;                        // file names put in Temp/Image as JPEG
    int life = 3;
    std::string serverRoot;  // empty: the settings' own; else the game's server and its file store there
};

class AdsScene {
public:
    AdsScene(const std::filesystem::path& folder, const SceneSetUp& setUp) {
        GameFlowManager::isFirstInit = true;
        EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
        if (!setUp.serverRoot.empty()) GameSettings::Instance().SetServer(setUp.serverRoot);  // its file store too
        HeadlessOptions options;
        options.dataFolder = folder.string();
        options.contentFolder = FLOEBOLT_CONTENT_DIR;
        options.ads = setUp.ads;
        game_ = std::make_unique<HeadlessGame>(options);
        game_->world().MakeCurrent();
        game_->world().clock().Freeze(kNow);
        RegisterBuiltinTables(game_->world().Get<engine::ResourceRegistry>());
        using TarnCore::Common::VersionController;
        for (const auto& [name, text] : setUp.tables) {
            const auto file = VersionController::getPath(name);
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << TarnCore::Common::CommonEncryptTool::Encode(text, name);
        }
        const auto images = VersionController::ScratchFolder() / "Image";
        std::filesystem::create_directories(images);
        for (const std::string& name : setUp.pictures)
            std::ofstream(images / name, std::ios::binary) << test_support::MakeJpeg(64, 48, 0x3a7bd5);
        engine::Prefs& prefs = engine::PlayerPrefs();
        prefs.SetInt("Life", setUp.life);
        prefs.SetInt("RecoverTime", setUp.life == 0 ? static_cast<int>(kNow + 60) : 0);
        prefs.Save();
        game_->Open();
        Seconds(1);  // the network has started
    }
    ~AdsScene() { game_->world().Shutdown(); }

    engine::World& world() { return game_->world(); }
    engine::LocalAdNetwork& network() { return *game_->ads(); }
    TarnCore::Advertisement::AdsManagerCore& ads() { return TarnCore::Advertisement::AdsManagerCore::Instance(); }
    void Seconds(double seconds) { world().Step(static_cast<int>(seconds * 60 + 0.5)); }
    void Frames(int frames) { world().Step(frames); }

private:
    std::unique_ptr<HeadlessGame> game_;
};

// What the shared events said during a test.
class EventLog {
public:
    using Core = TarnCore::Advertisement::AdsManagerCore;
    EventLog() {
        video_ = Core::VideoResult.Subscribe([this](bool success) { text += success ? "video+ " : "video- "; });
        inter_ = Core::InterstitialResult.Subscribe([this] { text += "inter "; });
        audio_ = Core::OnAudioShouldUpdate.Subscribe([this](bool on) { text += on ? "music-on " : "music-off "; });
    }
    ~EventLog() {
        Core::VideoResult.Unsubscribe(video_);
        Core::InterstitialResult.Unsubscribe(inter_);
        Core::OnAudioShouldUpdate.Unsubscribe(audio_);
    }
    std::string text;

private:
    engine::EventToken video_ = 0, inter_ = 0, audio_ = 0;
};

}  // namespace ads_test
