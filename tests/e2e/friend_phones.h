// The friends end-to-end tests' phones: each player on the headless game with its own data folder, one
// after the other as phones would be, against one real server over real HTTP.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "game/friends/friend_info.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_ui.h"
#include "tests/e2e/e2e_device.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace e2e {

using TarnCore::Friend::FriendInfo;
using TarnCore::Friend::FriendManager;
using TarnCore::Friend::FriendUI;

class FriendsOnTwoPhones : public ::testing::Test {
protected:
    FriendsOnTwoPhones() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        FriendManager::isFirst = false;
    }
    ~FriendsOnTwoPhones() override { engine::Log::SetMinimumLevel(engine::LogLevel::Info); }

    // A player's phone switched on: the game on its data folder, the account started, the friends screen
    // opened once its start-up delay is over, and the list it fetches on opening arrived.
    std::unique_ptr<Device> Launch(const char* player, bool autoplay = false) {
        auto device = std::make_unique<Device>(folder_ / player, server_.root(), autoplay, 3);
        EXPECT_TRUE(device->StartAccount());
        EXPECT_FALSE(device->account().sekey.empty());
        device->Until([&] { return !FriendUI::Instance().delayStart; });
        FriendUI::Instance().Show();
        Settle(*device);
        return device;
    }
    // Until every request is answered (the screen's refresh starts at most one more).
    static void Settle(Device& device) {
        device.Until([&] { return device.world().Get<engine::HttpClient>().inFlight() == 0; });
        device.world().Step(2);
        device.Until([&] { return device.world().Get<engine::HttpClient>().inFlight() == 0; });
    }
    static const FriendInfo* Only(const std::vector<FriendInfo>& list) { return list.size() == 1 ? &list[0] : nullptr; }
    static std::string Panel() {
        FriendUI& ui = FriendUI::Instance();
        return ui.connectUI && ui.connectUI->activeInHierarchy() ? ui.connectKey : "(closed)";
    }

    test_support::TempFolder folder_{"floebolt-friends-e2e"};
    test_support::ServerProcess server_;
};

}  // namespace e2e
