// A game world for the audio tests: tweens, the headless sound device, the platform services on a fresh data
// folder, the built-in tables and the game's sounds with the audio manager's template.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/tables/builtin_tables.h"
#include "backends/headless/null_audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/input/input_services.h"
#include "engine/platform/application_config.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "engine/render/media_services.h"
#include "engine/res/resource_registry.h"
#include "engine/tween/motion_services.h"
#include "game/audio/audio_manager.h"
#include "game/online/game_settings.h"
#include "game/scenes/prefabs/audio_manager_prefab.h"

namespace audio_test {

// The headless device, also noting the name of every clip it starts (in order) for the tests that check
// which sounds played.
class RecordingDevice : public backends::headless::NullAudioBackend {
public:
    engine::VoiceId Play(const engine::VoiceStart& start) override {
        if (start.clip) started.push_back(start.clip->name());
        return NullAudioBackend::Play(start);
    }
    std::vector<std::string> started;
};

class AudioWorld {
public:
    explicit AudioWorld(bool withTemplate = true) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::filesystem::temp_directory_path() /
                  (std::string("floebolt-audio-") + test->test_suite_name() + "-" + test->name() + "-" +
                   std::to_string(::getpid()));  // several checkouts may run the same test at once
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");

        device.Open({});
        world = std::make_unique<engine::World>(3);
        world->MakeCurrent();
        engine::AddInputServices(*world);
        engine::AddMotionServices(*world);
        engine::AddMediaServices(*world, nullptr, &device);
        engine::ApplicationConfig config;
        config.dataFolder = folder_;
        config.contentFolder = FLOEBOLT_CONTENT_DIR;
        config.listenForLinks = false;
        engine::AddPlatformServices(*world, config);
        RegisterBuiltinTables(world->Get<engine::ResourceRegistry>());
        if (withTemplate) RegisterAudioContent(*world, FLOEBOLT_CONTENT_DIR);
    }
    ~AudioWorld() {
        world->Shutdown();
        world.reset();
        std::filesystem::remove_all(folder_);
    }

    void Step(int frames = 1) { world->Step(frames); }
    // Steps past one music fade (0.5 s).
    void AfterFade() { Step(32); }

    engine::Prefs& prefs() { return world->Get<engine::Prefs>(); }
    // What the store holds on disk (what a relaunch would read), not what is in memory.
    int StoredInt(std::string_view key, int def) const { return engine::Prefs(folder_).GetInt(key, def); }

    AudioManager& manager() {
        EXPECT_TRUE(AudioManager::CheckExist());
        return AudioManager::Instance();
    }
    engine::AudioSource& music() { return *manager().bgmSource; }
    std::string musicClip() { return music().clip ? music().clip->name() : std::string(); }
    bool musicPlaying() { return music().isPlaying(); }
    std::int64_t voicesStarted() const { return device.voicesStarted(); }
    int voicesPlaying() const { return device.activeVoices(); }

    RecordingDevice device;
    std::unique_ptr<engine::World> world;

private:
    std::filesystem::path folder_;
};

}  // namespace audio_test
