// Friends end to end: two players, each on the headless game with its own data folder, one after the other
// as two phones would be, against the real server over real HTTP. The friends screen is driven as its
// controls drive it: A shares the code, B adds it, A accepts, both lists show the other; A removes B and
// both lists lose each other.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/leaderboard/full_leaderboard_item.h"
#include "game/leaderboard/full_leaderboard_sub_ui.h"
#include "game/leaderboard/full_leaderboard_ui.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/friends/friend_item.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_rank_item.h"
#include "game/friends/friend_ui.h"
#include "game/common/number_format.h"
#include "tests/e2e/friend_phones.h"

namespace {

using e2e::Device;
using e2e::FriendsOnTwoPhones;
using TarnCore::Friend::FriendInfo;
using TarnCore::Friend::FriendManager;
using TarnCore::Friend::FriendUI;

TEST_F(FriendsOnTwoPhones, ACodeSharedAddedAndAcceptedMakesFriendsAndARemovalEndsItOnBothSides) {
    // A shares the code: the shared text carries the server's page with it.
    std::string codeA, idA;
    {
        auto a = Launch("a");
        FriendUI::Instance().ShareFC();
        const std::string shared = engine::App().lastSharedText();
        const std::vector<std::string> codes = FriendManager::FriendCodesOf(shared);
        ASSERT_EQ(codes.size(), 1u) << shared;
        codeA = codes[0];
        EXPECT_EQ(codeA, a->account().friendCode);
        EXPECT_NE(shared.find(server_.root() + "friend.php?code="), std::string::npos) << shared;
        idA = std::to_string(a->account().accountID);
        EXPECT_TRUE(FriendManager::Instance().friends.empty());
    }

    // B adds it by code, with a message.
    std::string idB;
    {
        auto b = Launch("b");
        idB = std::to_string(b->account().accountID);
        FriendUI& ui = FriendUI::Instance();
        ui.ShowAdd(codeA);
        ui.commentField->SetText("race me & win");
        ui.ConfirmAdd();
        Settle(*b);
        EXPECT_EQ(Panel(), FriendUI::kAddSuccessKey);
        const FriendInfo* sent = Only(FriendManager::Instance().friends);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(sent->playerIdx, idA);
        EXPECT_TRUE(sent->isFromMe);
        EXPECT_EQ(sent->status, 0);
        EXPECT_EQ(sent->fc, codeA);
        EXPECT_EQ(b->world().Get<engine::Prefs>().GetString(FriendUI::kCommentKey), "race me & win");

        // Adding the same code again is refused, and the player reads why.
        ui.ShowAdd(codeA);
        ui.ConfirmAdd();
        Settle(*b);
        EXPECT_EQ(Panel(), "friend/add -6");
        EXPECT_EQ(FriendManager::Instance().friends.size(), 1u);
    }

    // A finds the request on the received tab and accepts it.
    {
        auto a = Launch("a");
        FriendUI& ui = FriendUI::Instance();
        ui.ShowRequestList();
        ASSERT_EQ(ui.friendItems.size(), 1u);
        EXPECT_EQ(ui.friendItems[0]->parent.comment, "race me & win");
        EXPECT_EQ(ui.friendItems[0]->parent.playerIdx, idB);
        ui.friendItems[0]->Pressed();
        ui.ShowAccept();
        ui.ConfirmAccept();
        Settle(*a);
        EXPECT_EQ(Panel(), "(closed)");
        const FriendInfo* friendB = Only(FriendManager::Instance().friends);
        ASSERT_NE(friendB, nullptr);
        EXPECT_EQ(friendB->status, 1);
        ui.ShowList();
        ASSERT_EQ(ui.friendItems.size(), 1u);
        EXPECT_EQ(ui.friendItems[0]->playerID, idB);
    }

    // B's list shows A as a friend, counted on the badge.
    {
        FriendManager::ResetChangeCount();
        auto b = Launch("b");
        const FriendInfo* friendA = Only(FriendManager::Instance().friends);
        ASSERT_NE(friendA, nullptr);
        EXPECT_EQ(friendA->playerIdx, idA);
        EXPECT_EQ(friendA->status, 1);
        EXPECT_EQ(FriendManager::newFriendCount, 1);
        EXPECT_EQ(FriendManager::Instance().FriendCountForBonus(), 1);
    }

    // A removes B.
    {
        auto a = Launch("a");
        FriendUI& ui = FriendUI::Instance();
        ASSERT_EQ(ui.friendItems.size(), 1u);
        ui.friendItems[0]->Pressed();
        ui.ShowRemoveFriend();
        ui.Remove();
        Settle(*a);
        EXPECT_EQ(Panel(), "(closed)");
        EXPECT_TRUE(FriendManager::Instance().friends.empty());
        EXPECT_TRUE(ui.friendItems.empty());
    }

    // And B's list loses A.
    {
        auto b = Launch("b");
        EXPECT_TRUE(FriendManager::Instance().friends.empty());
        EXPECT_EQ(b->world().Get<engine::Prefs>().GetInt(FriendManager::kCountKey), 0);
    }
}

TEST_F(FriendsOnTwoPhones, AnUnknownCodeIsRefusedAndShownNeverTakenAsSuccess) {
    auto a = Launch("a");
    FriendUI& ui = FriendUI::Instance();
    ui.ShowAdd("NOSUCHCD");
    ui.ConfirmAdd();
    Settle(*a);
    EXPECT_EQ(Panel(), "friend/add -2");
    EXPECT_TRUE(ui.addUI->activeInHierarchy()) << "the dialog stays open to mend the code";
    EXPECT_TRUE(FriendManager::Instance().friends.empty());
}

// Two friends race: B's run passes A's best, and A's next result announces it; each finds the other on
// the full board screen's friends' boards, in score order.
TEST_F(FriendsOnTwoPhones, AFriendWhoPassesThePlayersBestIsAnnouncedOnTheNextResultAndBothBoardsAgree) {
    std::string codeA, idA, idB, nameA, nameB;
    {
        auto a = Launch("a");
        codeA = a->account().friendCode;
        idA = std::to_string(a->account().accountID);
        nameA = a->account().myName;
    }
    {
        auto b = Launch("b");
        idB = std::to_string(b->account().accountID);
        nameB = b->account().myName;
        FriendManager::Instance().AddFriend(codeA, "race?");
        Settle(*b);
    }
    std::uint64_t bestA = 0;
    {
        auto a = Launch("a", true);
        const FriendInfo* request = Only(FriendManager::Instance().friends);
        ASSERT_NE(request, nullptr);
        FriendManager::Instance().Accept(*request);
        Settle(*a);
        bestA = a->PlayRun(8);
        ASSERT_GT(bestA, 0u);
    }
    std::uint64_t bestB = 0;
    {
        auto b = Launch("b", true);
        bestB = b->PlayRun(40);
        ASSERT_GT(bestB, bestA) << "B's longer run must pass A's best";
    }

    // A's next run (shorter than A's best) ends on a result whose friend data shows B above A.
    auto a = std::make_unique<Device>(folder_ / "a", server_.root(), true, 5);
    ASSERT_TRUE(a->StartAccount());
    a->PlayRun(3);
    ASSERT_EQ(a->boards().MyHighscore(), bestA) << "the short run kept A's best";
    FriendUI& ui = FriendUI::Instance();
    TarnCore::Leaderboard::LeaderboardUI& result = TarnCore::Leaderboard::LeaderboardUI::Instance();
    // Through the result's steps: the popups' buttons are pressed as they come, until B's notice on the best
    // score shows. B's run passed A's total as well: that notice comes first.
    bool totalAnnounced = false;
    const bool announced = a->Until([&] {
        if (result.lastRecordUI) result.HideHighRank();
        if (ui.goUpTotalUI.root->activeInHierarchy()) {
            totalAnnounced = ui.goUpTotalUI.friendItems[0]->nameLabel->text == nameB;
            ui.BreakEffectComplete();
        }
        return ui.goUpUI.root->activeInHierarchy();
    });
    ASSERT_TRUE(announced);
    EXPECT_TRUE(totalAnnounced);
    EXPECT_EQ(ui.goUpUI.friendItems[0]->nameLabel->text, nameB);
    EXPECT_EQ(ui.goUpUI.friendItems[0]->scoreLabel->text, NumberFormat::Grouped(bestB));
    EXPECT_EQ(ui.goUpUI.myItem->scoreLabel->text, NumberFormat::Grouped(bestA));
    EXPECT_FALSE(ui.goUpUI.friendItems[1]->gameObject().activeSelf());
    ui.BreakEffectComplete();
    EXPECT_FALSE(ui.goUpUI.root->activeInHierarchy());

    // The friends' boards of the full board screen, on both phones: B first by best score.
    // A board's rows as the player reads them: rank and name, "*" on the player's own.
    const auto rows = [](const FullLeaderboardSubUI& panel) {
        std::vector<std::string> out;
        for (engine::GameObject* row : panel.listRoot->gameObject().children()) {
            if (!row->alive() || !row->activeSelf()) continue;
            const auto* item = row->GetComponent<FullLeaderboardItem>();
            out.push_back(item->rankLabel->text + " " + item->nameLabel->text + (item->myImage->activeSelf() ? " *" : ""));
        }
        return out;
    };
    const auto friendBest = [&](Device& device) {
        FullLeaderboardUI& boards = FullLeaderboardUI::Instance();
        boards.Show();
        EXPECT_TRUE(device.Until([&] { return rows(*boards.friendTotalscoreUI).size() == 2; }));
        return rows(*boards.friendHighscoreUI);
    };
    EXPECT_EQ(friendBest(*a), (std::vector<std::string>{"1st " + nameB, "2nd " + nameA + " *"}));
    EXPECT_EQ(FullLeaderboardUI::Instance().friendHighscoreUI->rankLabel->text, "2nd");
    a.reset();
    auto b = std::make_unique<Device>(folder_ / "b", server_.root(), false, 5);
    ASSERT_TRUE(b->StartAccount());
    EXPECT_EQ(friendBest(*b), (std::vector<std::string>{"1st " + nameB + " *", "2nd " + nameA}));
}

}  // namespace
