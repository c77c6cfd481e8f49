// A game world with the platform services on a temporary data folder, the HTTP client, the built-in tables
// and the content settings, for the online tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/tables/builtin_tables.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "game/online/game_settings.h"
#include "tests/support/temp_folder.h"

class OnlineWorld {
public:
    OnlineWorld() : folder_("floebolt-online") { Open(); }
    ~OnlineWorld() { Close(); }

    // Builds the world on the data folder (again after Close: a relaunch on the same folder).
    void Open() {
        std::string error = GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or("");
        EXPECT_EQ(error, "");
        world_ = std::make_unique<engine::World>();
        world_->MakeCurrent();
        engine::ApplicationConfig config;
        config.dataFolder = folder_.path();
        config.contentFolder = FLOEBOLT_CONTENT_DIR;
        config.listenForLinks = false;
        engine::AddPlatformServices(*world_, config);
        RegisterBuiltinTables(world_->Get<engine::ResourceRegistry>());
        world_->AddService<engine::HttpClient>();
    }
    void Close() {
        if (!world_) return;
        world_->Shutdown();
        world_.reset();
    }

    engine::World& world() { return *world_; }
    engine::Prefs& prefs() { return world_->Get<engine::Prefs>(); }
    const std::filesystem::path& dataFolder() const { return folder_.path(); }

private:
    test_support::TempFolder folder_;
    std::unique_ptr<engine::World> world_;
};
