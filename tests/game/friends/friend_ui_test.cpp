// The friends screen's logic: what each tab lists and counts, the selection across rebuilds, the start-up
// delay, the hint row, the add dialog and its stored comment, the share text and the scanned-text rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "engine/ui/text.h"
#include "game/online/server_reply.h"
#include "tests/game/friends/friends_world.h"

namespace friends_test {
namespace {

// Each test gets its own world, with helpers that feed in a server's list reply as text and read
// the tab counts back.
class FriendUITest : public ::testing::Test {
protected:
    FriendUITest() {
        // These are static and outlive a test's world, so they are reset here to keep one test's
        // counts out of the next.
        FriendManager::isFirst = false;
        FriendManager::ResetChangeCount();
    }
    void List(const std::vector<std::string>& records) {
        // Hands the text straight to the reply handler, so the parsing and the rebuild of the
        // screen run without a request.
        game.manager->HandleReply({FriendManager::Action::List}, ServerReply::FromText(ListReply(records)));
    }
    // Tab 0 holds the friends, 1 the requests sent and 2 the requests received.
    std::string Tab(int i) const { return game.ui->tabCountLabels[static_cast<std::size_t>(i)]->text; }
    bool TabBadge(int i) const {
        // The badge is the object two levels above the count's label, so moving the label in the
        // layout breaks this lookup.
        return game.Shown(game.ui->tabCountLabels[static_cast<std::size_t>(i)]->gameObject().parent()->parent());
    }

    FriendsWorld game;
};

TEST_F(FriendUITest, EachTabListsItsRecordsAndCountsThem) {
    game.OpenScreen();
    // Zeroed after the screen has opened, so the 1 expected below comes from this reply alone.
    FriendManager::newFriendCount = 0;
    // Status 1 is a friend, 0 a request sent and 110 a request received. The last argument is the
    // record's time: eight days back, 691,200 seconds, is past the expiry, while records without
    // it are current.
    List({Record("f", 1, 50), Record("s", 0, 40), Record("r", 110, 30), Record("old", 110, 20, kNow - 8 * 86400),
          Record("sold", 0, 10, kNow - 8 * 86400)});
    EXPECT_EQ(game.RowIds(), (std::vector<std::string>{"f"}));
    EXPECT_EQ(FriendManager::newFriendCount, 1);
    EXPECT_EQ(Tab(0), "1");
    EXPECT_EQ(Tab(1), "2");  // expired sent requests stay listed
    EXPECT_EQ(Tab(2), "1");  // the expired received one does not count
    EXPECT_TRUE(TabBadge(2));

    game.ui->ShowWaitList();
    EXPECT_EQ(game.RowIds(), (std::vector<std::string>{"s", "sold"}));
    EXPECT_EQ(FriendManager::ChangeCount(), 0) << "opening a request tab resets the counters";
    EXPECT_EQ(Tab(0), "0");
    EXPECT_FALSE(TabBadge(0));
    game.ui->ShowRequestList();
    // The expired request is left out of the rows too, unlike the expired sent one, which keeps
    // its row on the waiting tab.
    EXPECT_EQ(game.RowIds(), (std::vector<std::string>{"r"}));
    EXPECT_EQ(game.ui->friendItems[0]->type, FriendItemType::Request);
}

TEST_F(FriendUITest, TheSelectionShowsItsActionBarAndSurvivesARebuild) {
    game.OpenScreen();
    List({Record("a", 1, 50), Record("b", 1, 40)});
    game.ui->friendItems[1]->Pressed();
    EXPECT_TRUE(game.Shown(game.ui->listEditUI));
    // The new first record moves b from index 1 to 2. The selection has to follow the id, since
    // the index would now point at a, and the rows pressed before may no longer exist.
    List({Record("c", 1, 60), Record("a", 1, 50), Record("b", 1, 40)});
    ASSERT_NE(game.ui->lastItem, nullptr);
    EXPECT_EQ(game.ui->lastItem->playerID, "b");
    EXPECT_TRUE(game.ui->lastItem->isSelected());
    EXPECT_FALSE(game.ui->friendItems[0]->isSelected());
    // Pressing the selected row again clears the selection, and the action bar goes with it.
    game.ui->lastItem->Pressed();
    EXPECT_EQ(game.ui->lastItem, nullptr);
    EXPECT_FALSE(game.Shown(game.ui->listEditUI));

    // The request tab has an action bar of its own, so a selection there must not bring up the
    // friends' one.
    game.ui->ShowRequestList();
    List({Record("r", 110, 1)});
    game.ui->friendItems[0]->Pressed();
    EXPECT_TRUE(game.Shown(game.ui->listRequestUI));
    EXPECT_FALSE(game.Shown(game.ui->listEditUI));
}

TEST_F(FriendUITest, ShowDoesNothingInTheFirstHalfSecond) {
    game.ui->Show();
    EXPECT_FALSE(game.ui->isShown());
    // The delay runs on game time, so stepping the world is enough; hiding afterwards takes effect
    // at once.
    game.Seconds(FriendUI::kDelayStart);
    game.ui->Show();
    EXPECT_TRUE(game.ui->isShown());
    game.ui->Hide();
    EXPECT_FALSE(game.ui->isShown());
}

TEST_F(FriendUITest, TheHintRowIsLastOnTheFriendsTabWhileFriendsAreFew) {
    game.OpenScreen();
    // Status 111 is an accepted friend as well, so there are two friends here, few enough for the
    // hint.
    List({Record("a", 1, 50), Record("b", 111, 40)});
    const auto& rows = game.ui->listRoot->gameObject().children();
    EXPECT_EQ(rows.back(), game.ui->bonusItem);
    EXPECT_TRUE(game.Shown(game.ui->bonusItem));
    game.ui->ShowWaitList();
    EXPECT_FALSE(game.Shown(game.ui->bonusItem));
    game.ui->ShowList();
    std::vector<std::string> five;
    // Five friends are enough to hide the hint row, even on its own tab.
    for (int i = 0; i < 5; ++i) five.push_back(Record("f" + std::to_string(i), 1, 10));
    List(five);
    EXPECT_FALSE(game.Shown(game.ui->bonusItem));
}

TEST_F(FriendUITest, TheAddDialogStoresItsCommentAndAnEmptyCodeSendsNothing) {
    game.OpenScreen();
    // Stored before the dialog opens, because ShowAdd fills the comment field from it.
    game.prefs().SetString(FriendUI::kCommentKey, "last time");
    game.ui->ShowAdd("AB12CD");
    EXPECT_EQ(game.ui->friendCodeField->text(), "AB12CD");
    EXPECT_EQ(game.ui->commentField->text(), "last time");

    game.ui->friendCodeField->SetText("");
    // With no code the confirmation stops before the connecting panel appears, so no request is
    // under way.
    game.ui->ConfirmAdd();
    EXPECT_FALSE(game.Shown(game.ui->connectUI));

    game.ui->friendCodeField->SetText("AB12CD");
    game.ui->commentField->SetText("");
    game.ui->ConfirmAdd();
    EXPECT_TRUE(game.prefs().HasKey(FriendUI::kCommentKey));
    // The fallback "absent" tells a comment stored as empty from one never stored: clearing the
    // field must replace "last time", not leave it.
    EXPECT_EQ(game.prefs().GetString(FriendUI::kCommentKey, "absent"), "");
    EXPECT_TRUE(game.Shown(game.ui->connectUI));
    game.Step(2);  // no server in this world: the request fails, and says so
    EXPECT_EQ(game.ui->connectKey, "Network Error");
    EXPECT_TRUE(game.Shown(game.ui->addUI)) << "the dialog stays until the add succeeds";
}

TEST_F(FriendUITest, TheShareTextCarriesTheServerPageOfThePlayersCode) {
    game.ui->ShareFC();
    const std::string root = TarnCore::Account::AccountManager::Instance().ServerRoot();
    EXPECT_EQ(engine::App().lastSharedText(), "Add me! " + root + "friend.php?code=MYCODE12");
    // The text is a fixed greeting around whatever link it is given; ShareFC supplies the link
    // with the player's code.
    EXPECT_EQ(FriendUI::ShareText("L"), "Add me! L");
}

TEST(FriendQR, AScannedTextIsACodeOnlyWithThePrefix) {
    struct Case {
        const char* text;
        std::optional<std::string> code;
    };
    // Each occurrence of the prefix is removed and the text around it stays, which is why the
    // fifth row yields "x AB CD". The match is case-sensitive, and a text with nothing left after
    // the removal is no code.
    const Case cases[] = {
        {"floebolt:///?code=AB12CD", "AB12CD"},
        {"https://floebolt.example/", std::nullopt},
        {"floebolt:///?code=", std::nullopt},  // no code after it
        {"floebolt:///?code=floebolt:///?code=AB", "AB"},
        {"x floebolt:///?code=AB floebolt:///?code=CD", "x AB CD"},
        {"FLOEBOLT:///?code=AB", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FriendUI::CodeFromScannedText(c.text), c.code) << c.text;
}

}  // namespace
}  // namespace friends_test
