// A world for the account and save tests: the online world (platform services on a temporary data folder,
// HTTP client, built-in tables, content settings) with the string tables in English, the localisation
// manager, the account layer's dialogs and the two lasting managers. Without a server the roots point at a
// port nothing listens on; ConnectTo points them at a real one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/strings/localization_service.h"
#include "engine/ui/text.h"
#include "game/localisation/localization_manager.h"
#include "game/online/account_manager.h"
#include "game/online/account_ui.h"
#include "game/progression/save_manager.h"
#include "game/scenes/screens/account_dialogs.h"
#include "online_fixture.h"
#include "tests/support/world_pump.h"

class AccountWorld : public OnlineWorld {
public:
    static constexpr const char* kNobodyListens = "http://127.0.0.1:9/";

    AccountWorld() { Build(); }

    // The world again on the same data folder: the game started anew.
    void Relaunch() {
        Close();
        Open();
        Build();
    }
    void ConnectTo(const std::string& root) {
        GameSettings::Instance().SetServer(root);
        app().SetServerRoot(root);
    }
    void SetOnline(bool online) {
        app().SetReachabilityOverride(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                             : engine::NetworkReachability::NotReachable);
    }
    bool StepUntil(const std::function<bool()>& done, double seconds = 20) {
        return test_support::StepUntil(world(), done, seconds);
    }

    // The managers of this world (made current: a test may run two devices side by side).
    engine::Application& app() { return world().Get<engine::Application>(); }
    TarnCore::Account::AccountManager& account() {
        world().MakeCurrent();
        return TarnCore::Account::AccountManager::Instance();
    }
    TarnCore::Account::AccountUI& ui() {
        world().MakeCurrent();
        return TarnCore::Account::AccountUI::Instance();
    }
    SaveManager& save() {
        world().MakeCurrent();
        return SaveManager::Instance();
    }
    // The message the popup shows, as the player reads it.
    std::string Popup() { return ui().connectLabel ? ui().connectLabel->text : std::string(); }
    bool PopupOpen() { return ui().connectUI && ui().connectUI->activeSelf(); }

private:
    void Build() {
        GameSettings::Instance().SetServer(kNobodyListens);
        TarnCore::Account::AccountManager::avatarVersion = 0;
        engine::StringDatabase& strings = world().AddService<engine::LocalizationService>().database();
        strings.LoadFolder(std::filesystem::path(FLOEBOLT_CONTENT_DIR) / "strings");
        strings.SelectLocale("en");
        world().CreateObject("LocalizationManager").AddComponent<LocalizationManager>();
        TarnCore::Account::AccountDialogs::Build(world());
        world().CreateObject("AccountManager").AddComponent<TarnCore::Account::AccountManager>();
        world().CreateObject("SaveManager").AddComponent<SaveManager>();
        world().Step();
    }
};
