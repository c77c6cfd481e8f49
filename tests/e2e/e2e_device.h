// One device of the end-to-end tests: the headless game on its own data folder, talking to a server root,
// stepped (waiting on the sockets while requests are out) through account start-up and whole runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/floebolt/headless_game.h"
#include "app/tables/builtin_tables.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/res/resource_registry.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/online/account_manager.h"
#include "game/online/game_settings.h"
#include "game/progression/save_manager.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/scenes/scene_registry.h"

namespace e2e {

using TarnCore::Account::AccountManager;
using TarnCore::Leaderboard::LeaderboardManager;

constexpr long long kFrameGuard = 60LL * 60 * 30;  // half an hour of game time ends a test that hangs

// One device: the headless game on its own data folder, talking to a server root.
class Device {
public:
    Device(const std::filesystem::path& folder, const std::string& serverRoot, bool autoplay, std::uint64_t seed,
           std::optional<engine::LocalAdSettings> ads = std::nullopt) {
        GameFlowManager::isFirstInit = true;
        RunnerManager::canDie = true;
        EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
        HeadlessOptions options;
        options.seed = seed;
        options.dataFolder = folder.string();
        options.contentFolder = FLOEBOLT_CONTENT_DIR;
        options.autoplay = autoplay;
        options.ads = std::move(ads);
        game_ = std::make_unique<HeadlessGame>(options);
        game_->world().AddService<engine::HttpClient>();
        RegisterBuiltinTables(game_->world().Get<engine::ResourceRegistry>());  // as every launch does
        ConnectTo(serverRoot);
        game_->Open();
    }

    void ConnectTo(const std::string& root) {
        GameSettings::Instance().SetServer(root);
        game_->world().Get<engine::Application>().SetServerRoot(root);
    }

    engine::World& world() { return game_->world(); }
    engine::LocalAdNetwork* ads() { return game_->ads(); }
    AccountManager& account() { return AccountManager::Instance(); }
    LeaderboardManager& boards() { return LeaderboardManager::Instance(); }
    SaveManager& save() { return SaveManager::Instance(); }
    GameFlowManager& flow() { return GameFlowManager::Instance(); }

    // Steps frames (waiting for the sockets while requests are out) until `done`; false at the guard.
    template <class F>
    bool Until(F done) {
        for (long long i = 0; i < kFrameGuard; ++i) {
            if (done()) return true;
            auto& http = world().Get<engine::HttpClient>();
            if (http.inFlight() > 0) http.WaitForActivity(2);
            world().Step();
        }
        return false;
    }

    // The game starting: the account is made or refreshed before the run begins.
    bool StartAccount() {
        account().Restart(false, 0);
        return Until([&] { return !account().isCreating() && Idle(); });
    }

    // Plays the run to its result screen; the run's recorded score. A bot that still runs after `botSeconds` has
    // its run ended there, as a frame limit ends a run, so the test's run has an end and its recording
    // replays to the same run (the server replays the best before it counts it). `deathByHand` kills the hero
    // there instead: a death no touch caused, which the run's replay cannot reach.
    std::uint64_t PlayRun(double botSeconds = 30, bool deathByHand = false) {
        const long long start = world().time().frameCount;
        bool ended = false;
        for (long long i = 0; i < kFrameGuard && !flow().isResultShown(); ++i) {
            auto& http = world().Get<engine::HttpClient>();
            if (http.inFlight() > 0) http.WaitForActivity(2);
            game_->Step();
            if (!ended && flow().isPlaying && world().time().frameCount - start > botSeconds * 60) {
                ended = true;
                if (deathByHand) {
                    RunnerManager::Instance().Die();
                } else {
                    flow().Stop();
                    flow().PrepareResult();
                }
            }
        }
        EXPECT_TRUE(flow().isResultShown());
        Until([&] { return Idle(); });
        // The run's score as it ended (and was uploaded): the hero's dropping body may still touch a pickup.
        return flow().stat.score;
    }

    // The next run: the game scene again, as the result's button reloads it, and its run started a second
    // into the title, as the start button does.
    void NextScene() {
        world().LoadScene(scenes::kGame);
        world().Step(1 + HeadlessGame::kStartFrame);
        flow().StartGame();
    }

private:
    bool Idle() { return world().Get<engine::HttpClient>().inFlight() == 0; }

    std::unique_ptr<HeadlessGame> game_;
};

}  // namespace e2e
