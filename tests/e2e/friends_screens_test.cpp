// The friends screen as a player sees it: the game scene on the desktop backend with a friend list, each
// tab with its rows, a selected row with its action bar, and the add dialog with a friend's code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/friends/friend_item.h"
#include "game/friends/friend_manager.h"
#include "game/friends/friend_ui.h"
#include "game/online/account_manager.h"
#include "game/progression/life_manager.h"
#include "game/ui/result_ui.h"
#include "tests/backends/sdl/xvfb_display.h"
#include "tests/e2e/desktop_shot.h"
#include "tests/support/temp_folder.h"

namespace {

using desktop_shot::kBlueButton;
using desktop_shot::kGreenButton;
using desktop_shot::kInk;
using desktop_shot::kOrangeButton;
using desktop_shot::kPanel;
using desktop_shot::Shot;
using TarnCore::Friend::FriendInfo;
using TarnCore::Friend::FriendManager;
using TarnCore::Friend::FriendUI;

// The record text of a relation sent `age` seconds ago.
std::string Record(const std::string& id, int code, std::uint64_t high, const std::string& name, std::int64_t age,
                   const std::string& comment = "") {
    const std::int64_t sent = TarnCore::LifeConsume::LifeManager::CurrentTimestamp() - age;
    return id + "\n" + std::to_string(code) + "\n" + name + "\n\n" + std::to_string(high) + "\n" +
           std::to_string(high * 4) + "\n" + comment + "\n5\n9\n1\nFC" + id + "\n" + std::to_string(sent);
}

// Three friends (one with a nickname), two sent requests (one expired), two received ones.
void FillList() {
    const std::int64_t day = 86400;
    std::string reply = "100";
    for (const std::string& r :
         {Record("11", 111, 52000, "Pingu Pete", 0), Record("12", 1, 31000, "Skua Sal", 0),
          Record("13", 111, 9000, "Auk Ada", 0), Record("21", 0, 15000, "Tern Tom", day, "Race me!"),
          Record("22", 0, 4000, "Gull Gus", 8 * day, "Hi!"), Record("31", 110, 22000, "Puffin Pia", 2 * day, "Let's run!"),
          Record("32", 110, 1200, "Eider Eve", 3600, "Add me")})
        reply += "\n" + r;
    FriendManager& friends = FriendManager::Instance();
    friends.ProcessData(reply, true);
    friends.friends[0].nickname = "Pete";
}

class FriendsScreens : public desktop_shot::DesktopShots {
protected:
    // The screen opened at frame 40 (past its start-up delay) with the list, then `open`; shot at frame 100.
    Shot Take(const std::string& name, const std::function<void(FriendUI&)>& open, const char* locale = "en") {
        desktop_shot::Scene scene;
        scene.dataFolder = folder_.path();
        scene.locale = locale;
        scene.openAt = 40;
        scene.shotAt = 100;
        scene.prepare = [] { TarnCore::Account::AccountManager::Instance().friendCode = "K7QX2M9P"; };
        return desktop_shot::TakeGameScene(desktop_shot::ShotFolder("friends-screens") / (name + ".png"), scene, [open] {
            FillList();
            FriendUI& ui = FriendUI::Instance();
            ui.Show();
            open(ui);
        });
    }

    test_support::TempFolder folder_;
};

// The panel's parts, from the bottom left of a 1280 × 720 window.
constexpr engine::Rect kTabs[] = {{90, 560, 210, 56}, {346, 560, 210, 56}, {602, 560, 210, 56}};
constexpr engine::Rect kRows{70, 300, 760, 230};    // the first rows of the list
constexpr engine::Rect kActionBar{110, 50, 680, 70};
constexpr engine::Rect kCode{880, 470, 320, 60};    // the player's code
constexpr engine::Rect kFirstAvatar{92, 452, 56, 56};

TEST_F(FriendsScreens, EachTabShowsItsRowsAndTheLitTab) {
    const struct {
        const char* name;
        int tab;
        std::size_t rows;
        void (FriendUI::*show)();
    } tabs[] = {
        {"friends-tab", 0, 3, &FriendUI::ShowList},
        {"sent-tab", 1, 2, &FriendUI::ShowWaitList},
        {"received-tab", 2, 2, &FriendUI::ShowRequestList},
    };
    for (const auto& tab : tabs) {
        std::size_t rows = 0;
        const Shot shot = Take(tab.name, [&](FriendUI& ui) {
            (ui.*tab.show)();
            rows = ui.friendItems.size();
            if (!ui.friendItems.empty()) ui.friendItems[0]->Pressed();
        });
        ASSERT_TRUE(shot.valid()) << tab.name;
        EXPECT_EQ(rows, tab.rows) << tab.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(shot.Share(kTabs[i], i == tab.tab ? kBlueButton : kOrangeButton, 45), 0.3) << tab.name << " tab " << i;
        EXPECT_GT(shot.Share(kRows, kInk, 60), 0.015) << tab.name;  // names and codes on the rows
        EXPECT_GT(shot.Share(kCode, kInk, 60), 0.05) << tab.name;
        EXPECT_LT(shot.Share(kFirstAvatar, desktop_shot::kWhite, 12), 0.3) << tab.name << ": the avatar is drawn";
        EXPECT_GT(shot.Share(kFirstAvatar, kInk, 70), 0.02) << tab.name << ": the avatar's outline";
        // The action bar of the selected row: blue and orange on the friends and sent tabs, green on received.
        EXPECT_GT(shot.Share(kActionBar, tab.tab == 2 ? kGreenButton : kBlueButton, 45), 0.1) << tab.name;
    }
}

TEST_F(FriendsScreens, TheAddDialogHoldsTheCodeAndAskedForAMessage) {
    const Shot shot = Take("add-dialog", [](FriendUI& ui) { ui.ShowAdd("AB12CD"); });
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({400, 200, 480, 40}, kPanel, 20), 0.5);         // the dialog's panel
    EXPECT_GT(shot.Share({520, 130, 240, 60}, kGreenButton, 45), 0.3);   // its Send button
    EXPECT_GT(shot.Share({370, 385, 300, 50}, kInk, 60), 0.04);          // the code in its field
    EXPECT_LT(shot.At(40, 40).b, 160);                                   // the screen dims behind it
}

TEST_F(FriendsScreens, TheQRPanelShowsThePlayersCodeOnWhite) {
    const Shot shot = Take("qr-panel", [](FriendUI& ui) { ui.ShowQR(); });
    ASSERT_TRUE(shot.valid());
    const engine::Rect code{460, 170, 360, 360};
    EXPECT_GT(shot.Share(code, desktop_shot::kWhite, 30), 0.3);                      // light modules
    EXPECT_GT(shot.Share(code, engine::Color::Black(), 30), 0.2);                    // and dark ones
}

// The other dialogs, kept for a person to look at: the nickname, the removal, a refusal in the panel.
TEST_F(FriendsScreens, TheActionDialogsAndARefusalAreDrawnInTheSameLook) {
    const struct {
        const char* name;
        void (*open)(FriendUI&);
    } dialogs[] = {
        {"nickname-dialog", [](FriendUI& ui) { ui.friendItems[0]->Pressed(); ui.ShowNickname(); }},
        {"remove-dialog", [](FriendUI& ui) { ui.friendItems[0]->Pressed(); ui.ShowRemoveFriend(); }},
        {"refusal-panel", [](FriendUI& ui) { ui.ShowAdd("AB12CD"); ui.ShowConnectError("friend/add -6"); }},
    };
    for (const auto& dialog : dialogs) {
        const Shot shot = Take(dialog.name, [&](FriendUI& ui) { dialog.open(ui); });
        ASSERT_TRUE(shot.valid()) << dialog.name;
        EXPECT_GT(shot.Share({300, 150, 680, 400}, kPanel, 20), 0.25) << dialog.name;
        EXPECT_GT(shot.Share({300, 100, 680, 450}, kGreenButton, 45), 0.02) << dialog.name;
        EXPECT_GT(shot.Share({300, 250, 680, 200}, kInk, 60), 0.01) << dialog.name;
    }
}

TEST_F(FriendsScreens, TheReceivedTabReadsInChinese) {
    const Shot shot = Take("received-tab-zh-Hans", [](FriendUI& ui) { ui.ShowRequestList(); }, "zh-Hans");
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share(kTabs[2], kBlueButton, 45), 0.3);
    EXPECT_GT(shot.Share(kRows, kInk, 60), 0.015);
}


TEST_F(FriendsScreens, AResultNoticeNamesTheFriendsWhoPassedThePlayersBest) {
    const Shot shot = Take("notice-passed-best", [](FriendUI& ui) {
        ui.Hide();
        engine::SetActive(ResultUI::Instance().root, true);
        const std::vector<FriendInfo>& list = FriendManager::Instance().friends;
        ui.FriendGoUpHighEffect({list[0], list[1]});
    });
    ASSERT_TRUE(shot.valid());
    EXPECT_GT(shot.Share({380, 200, 520, 300}, kPanel, 14), 0.25);       // the notice's light panel
    EXPECT_GT(shot.Share({560, 190, 160, 40}, kGreenButton, 40), 0.4);    // its OK button
    EXPECT_GT(shot.Share({380, 300, 520, 200}, kInk, 50), 0.02);         // names and scores on its rows
}

}  // namespace
