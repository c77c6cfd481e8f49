// The friends in the game scene as built: the stored list loads with the scene, and its accepted friends
// add their bonus to the hearts' refills and the refill texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/floebolt/headless_game.h"
#include "engine/ui/text.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_ui.h"
#include "game/progression/life_manager.h"
#include "tests/game/friends/friends_world.h"

namespace friends_test {
namespace {

using TarnCore::LifeConsume::LifeManager;

TEST(FriendsInTheGameScene, StoredFriendsAddTheirBonusToTheRefills) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "floebolt-friends-scene-test";
    std::filesystem::remove_all(folder);
    HeadlessOptions options;
    options.contentFolder = FLOEBOLT_CONTENT_DIR;
    options.dataFolder = folder.string();
    {
        HeadlessGame game(options);
        game.Open();
        game.Step();
        ASSERT_TRUE(FriendUI::Peek());
        LifeManager& hearts = LifeManager::Instance();
        EXPECT_EQ(hearts.videoRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByVideo));
        // Seven accepted friends (five count) and a pending request.
        std::string reply = "1";
        for (int i = 0; i < 7; ++i) reply += "\n" + Record("f" + std::to_string(i), 111, 100);
        reply += "\n" + Record("p", 0, 100);
        ASSERT_TRUE(FriendManager::Instance().ProcessData(reply, true));
        EXPECT_EQ(hearts.videoRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByVideo + 10));
    }
    HeadlessGame relaunched(options);
    relaunched.Open();
    relaunched.Step();
    EXPECT_EQ(FriendManager::Instance().friends.size(), 8u);
    LifeManager& hearts = LifeManager::Instance();
    EXPECT_EQ(hearts.videoBonus, 10);
    EXPECT_EQ(hearts.waitBonus, 5);
    EXPECT_EQ(hearts.videoRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByVideo + 10));
    EXPECT_EQ(hearts.waitRewardLabel->text, "+" + std::to_string(hearts.recoverLifeByWait + 5));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace friends_test
