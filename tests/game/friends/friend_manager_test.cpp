// The friend list on the device and its replies: a list reply replaces, sorts and stores the list (and a
// relaunch reads it back), unreadable replies leave it as it was, every refusal reaches the connecting
// panel, each action's success changes the record it names, the badge counters, the friend links and the
// hearts' friend bonus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/application.h"
#include "game/friends/friend_list_text.h"
#include "game/online/server_reply.h"
#include "tests/game/friends/friends_world.h"

namespace friends_test {
namespace {

using Action = FriendManager::Action;
using TarnCore::Friend::FriendListText;
using Pending = FriendManager::PendingRequest;

// The tests hand replies straight to the manager and then look at its list, the store and the
// connecting panel. isFirst and the change counters are static and outlive each test's world, so
// the constructor sets them afresh.
class FriendManagerTest : public ::testing::Test {
protected:
    FriendManagerTest() {
        FriendManager::isFirst = true;
        FriendManager::ResetChangeCount();
    }

    // Takes the place of a server: the request says what was asked, the text is the answer, and no
    // connection is made.
    void Reply(Pending request, std::string text) { manager().HandleReply(request, ServerReply::FromText(std::move(text))); }
    // isSkip marks a list fetched after a login, which resets the badge counters instead of adding
    // to them.
    void List(std::string text, bool isSkip = false) { Reply({Action::List, {}, {}, isSkip}, std::move(text)); }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const FriendInfo& f : game.manager->friends) ids.push_back(f.playerIdx);
        return ids;
    }
    FriendManager& manager() { return *game.manager; }
    // The key on the connecting panel, or "(closed)", so that one comparison covers both whether
    // it shows and what it says.
    std::string PanelText() { return game.Shown(game.ui->connectUI) ? game.ui->connectKey : "(closed)"; }

    FriendsWorld game;
};

TEST_F(FriendManagerTest, AListReplyIsSortedByBestScoreStoredAndReadBackAfterARelaunch) {
    // The scores 300, 900 and 500 put the highest first: b, c, a. The second argument is the
    // timestamp that opens the reply.
    List(ListReply({Record("a", 1, 300), Record("b", 110, 900), Record("c", 0, 500)}, 4242));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(manager().timestamp, 4242);
    EXPECT_EQ(game.prefs().GetInt("Friend.Count"), 3);
    EXPECT_EQ(game.prefs().GetInt("Friend.timestamp"), 4242);
    // Records are stored by their place after sorting, so Data0 is b although a came first in the
    // reply.
    EXPECT_EQ(game.prefs().GetString("Friend.Data0"), Record("b", 110, 900));
    EXPECT_EQ(game.prefs().GetString("Friend.Data2"), Record("a", 1, 300));
    EXPECT_FALSE(game.prefs().hasUnsavedChanges());

    // A shorter list later: the records beyond it do not linger in the store.
    List(ListReply({Record("a", 1, 300)}));
    EXPECT_EQ(game.prefs().GetInt("Friend.Count"), 1);
    EXPECT_FALSE(game.prefs().HasKey("Friend.Data1"));

    List(ListReply({Record("a", 1, 300), Record("b", 110, 900)}));
    game.Reopen();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"b", "a"}));
    // The index is given by the place in the list when the records are read back, and it matches
    // the number in the store's key.
    EXPECT_EQ(manager().friends[0].index, 0);
    EXPECT_EQ(manager().friends[1].index, 1);
}

TEST_F(FriendManagerTest, OnlyWholeTwelveLineRecordsAreRead) {
    // One timestamp line and two records of twelve lines make 25.
    const std::string two = ListReply({Record("a", 1, 1), Record("b", 1, 2)});  // 25 lines
    List(two);
    EXPECT_EQ(Ids().size(), 2u);
    // Without its last line the reply has 23 record lines: one whole record and eleven lines over,
    // which are dropped without refusing the rest.
    List(two.substr(0, two.rfind('\n')));  // 24 lines: the second record is partial
    EXPECT_EQ(Ids(), (std::vector<std::string>{"a"}));
    // A timestamp alone is a valid reply with no friends. It empties the list, and no error is
    // shown.
    List("12");
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(PanelText(), "(closed)");
}

TEST_F(FriendManagerTest, UnreadableListRepliesLeaveTheListAndTheStoreAsTheyWere) {
    List(ListReply({Record("a", 1, 300), Record("b", 111, 200)}, 50));
    const std::string stored = game.prefs().GetString("Friend.Data0");
    std::string huge = "1";
    // The loop runs to kMaxRecords inclusive, so the reply holds one record more than is allowed.
    for (std::size_t i = 0; i <= FriendListText::kMaxRecords; ++i) huge += "\n" + Record("x" + std::to_string(i), 1, i);
    std::string badScore = Record("c", 1, 5);
    badScore.replace(badScore.find("\n5\n"), 3, "\nfive\n");
    std::string badRank = Record("d", 1, 5);
    badRank.replace(badRank.find("\n34\n"), 4, "\n3 4\n");
    // In the third and fourth replies a good record comes before the bad one. Taking records in as
    // they are read would let c into the list before the failure is noticed.
    const std::string cases[] = {
        "",
        "not a timestamp\n" + Record("c", 1, 5),
        ListReply({Record("c", 1, 5), badScore}),
        ListReply({Record("c", 1, 5), badRank}),
        huge,
    };
    for (const std::string& reply : cases) {
        // Closes the panel first, so a key left by the case before cannot pass for this one's.
        game.ui->HideConnect();
        // ProcessData is called directly for its result, then the same text goes through
        // HandleReply, which is what puts the message on the panel.
        EXPECT_FALSE(manager().ProcessData(reply, false)) << reply.substr(0, 40);
        List(reply);
        EXPECT_EQ(Ids(), (std::vector<std::string>{"a", "b"})) << reply.substr(0, 40);
        EXPECT_EQ(manager().timestamp, 50);
        EXPECT_EQ(game.prefs().GetString("Friend.Data0"), stored);
        EXPECT_EQ(PanelText(), FriendManager::kUnreadableListKey) << reply.substr(0, 40);
    }
    // In the background nothing is shown.
    game.ui->HideConnect();
    // The last flag marks a background request: the list is still protected, but the player sees
    // no message.
    Reply({Action::List, {}, {}, false, true}, "garbage");
    EXPECT_EQ(PanelText(), "(closed)");
    EXPECT_EQ(Ids().size(), 2u);
}

TEST_F(FriendManagerTest, EveryRefusalIsShownByItsKeyAndChangesNothing) {
    List(ListReply({Record("r", 110, 10), Record("f", 1, 20)}));
    struct Case {
        Pending request;
        std::string reply;
        std::string shown;
    };
    // A negative number is a refusal, and its key is made of the action and the code, as in
    // "friend/remove -1". For Add and Resend, a reply that repeats the sent text means that the
    // wording was refused, and it gets the "badword" key.
    const Case cases[] = {
        {{Action::Reject, "r"}, "-1", "friend/confirm -1"},
        {{Action::Confirm, "r"}, "-2", "friend/confirm -2"},
        {{Action::Remove, "f"}, "-1", "friend/remove -1"},
        {{Action::Cancel, "r"}, "-3", "friend/cancel -3"},
        {{Action::Nickname, "f", "Bo"}, "-1", "friend/nickname -1"},
        {{Action::Resend, "r", "hi"}, "-4", "friend/resend -4"},
        {{Action::Add, "CODE", "hi"}, "-2", "friend/add -2"},
        {{Action::List}, "-1", "friend/list -1"},
        {{Action::Add, "CODE", "darn"}, "darn", "badword"},
        {{Action::Resend, "r", "darn"}, "darn", "badword"},
    };
    for (const Case& c : cases) {
        game.ui->HideConnect();
        Reply(c.request, c.reply);
        EXPECT_EQ(PanelText(), c.shown) << c.reply;
        EXPECT_TRUE(game.Shown(game.ui->connectButton)) << "the panel can be closed";
        // f has the higher score and stays first, so friends[1] is r, still pending, and
        // friends[0] is f, still without a nickname.
        EXPECT_EQ(Ids(), (std::vector<std::string>{"f", "r"}));
        EXPECT_EQ(manager().friends[1].status, 0);
        EXPECT_EQ(manager().friends[0].nickname, "");
    }
    game.ui->HideConnect();
    // The first argument tells the two failures apart: true is an answer with an HTTP error, false
    // is no connection at all.
    manager().HandleReply({Action::Remove, "f"}, ServerReply::TransportFailure(true, "503"));
    EXPECT_EQ(PanelText(), "Http Error");
    manager().HandleReply({Action::Remove, "f"}, ServerReply::TransportFailure(false, "refused"));
    EXPECT_EQ(PanelText(), "Network Error");
    EXPECT_EQ(Ids().size(), 2u);
}

TEST_F(FriendManagerTest, SuccessfulActionsChangeTheRecordTheyNameAndStoreIt) {
    // By score the order is f, r, s, which puts r under Friend.Data1. The send date of s is an old
    // one, 100, so that a change to it can be seen.
    List(ListReply({Record("r", 110, 10), Record("f", 1, 20), Record("s", 0, 5, 100)}));
    // Opened first, so that the success has a panel to close.
    game.ui->ShowConnecting();
    Reply({Action::Confirm, "r"}, "0");
    EXPECT_EQ(manager().Find("r")->status, 1);
    EXPECT_EQ(PanelText(), "(closed)");
    // Accepting a received request turns its code from 110 into 111, and the change is already in
    // the store.
    EXPECT_EQ(game.prefs().GetString("Friend.Data1").substr(0, 6), "r\n111\n");

    game.ui->nicknameUI->SetActive(true);
    Reply({Action::Nickname, "f", "Bo"}, "0");
    EXPECT_EQ(manager().Find("f")->ShowName(), "Player f (Bo)");
    EXPECT_FALSE(game.Shown(game.ui->nicknameUI));
    // An empty nickname is a valid value and clears the old one.
    Reply({Action::Nickname, "f", ""}, "0");
    EXPECT_EQ(manager().Find("f")->nickname, "");

    Reply({Action::Resend, "s", "again"}, "0");
    // Sending again sets the date to now, which also starts the seven days of the request afresh.
    EXPECT_EQ(manager().Find("s")->senddate, kNow);
    EXPECT_EQ(manager().Find("s")->comment, "again");

    Reply({Action::Remove, "f"}, "0");
    Reply({Action::Cancel, "s"}, "0");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"r"}));
    // A record gone meanwhile: the rest of the action still runs.
    Reply({Action::Reject, "gone"}, "0");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"r"}));
    EXPECT_EQ(game.prefs().GetInt("Friend.Count"), 1);
}

TEST_F(FriendManagerTest, AnAcceptedAddShowsItsSuccessAndARefusedWordKeepsTheDialog) {
    game.OpenScreen();
    game.ui->ShowAdd("CODE");
    Reply({Action::Add, "CODE", "darn"}, "darn");
    // The dialog stays open after a refused text, so the player can change the wording without
    // typing the code again.
    EXPECT_TRUE(game.Shown(game.ui->addUI));
    Reply({Action::Add, "CODE", "hi"}, "0");
    EXPECT_FALSE(game.Shown(game.ui->addUI));
    EXPECT_EQ(PanelText(), "friend/add success");
}

TEST_F(FriendManagerTest, BadgeCountersCountNewFriendsAndNewRequests) {
    const int fresh = static_cast<int>(kNow - 60);
    // Eight days is past the seven-day limit, so q starts out as an expired request.
    const int old = static_cast<int>(kNow - 8 * 86400);
    const std::vector<std::string> before = {Record("f", 1, 10), Record("q", 110, 5, old), Record("w", 0, 3)};
    struct Case {
        const char* what;
        std::vector<std::string> list;
        int friends, requests;
    };
    // The counters come from comparing the new list with the one before it. A friend counts when
    // the record was missing or pending before, a received request when it was missing or had
    // expired. Requests sent by the player and friends who are gone add nothing.
    const Case cases[] = {
        {"the same list again", before, 0, 0},
        {"a new received request", {Record("f", 1, 10), Record("q", 110, 5, old), Record("w", 0, 3), Record("n", 110, 1, fresh)}, 0, 1},
        {"an expired request sent again", {Record("f", 1, 10), Record("q", 110, 5, fresh), Record("w", 0, 3)}, 0, 1},
        {"a sent request accepted", {Record("f", 1, 10), Record("q", 110, 5, old), Record("w", 1, 3)}, 1, 0},
        {"a received request accepted", {Record("f", 1, 10), Record("q", 111, 5, old), Record("w", 0, 3)}, 1, 0},
        {"a friend gone", {Record("q", 110, 5, old), Record("w", 0, 3)}, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case starts again from the same list with its counters at zero, so no count carries
        // over from the case before.
        List(ListReply(before), true);  // after a login: no notices, counters reset
        EXPECT_EQ(FriendManager::ChangeCount(), 0);
        List(ListReply(c.list));
        EXPECT_EQ(FriendManager::newFriendCount, c.friends) << c.what;
        EXPECT_EQ(FriendManager::newRequestCount, c.requests) << c.what;
        EXPECT_EQ(FriendManager::ChangeCount(), c.friends + c.requests) << c.what;
    }
    // From an empty list: every friend and every received request is new.
    manager().Reset();
    FriendManager::ResetChangeCount();
    List(ListReply(before));
    // f is the one friend. q counts as a request although it has expired, and w, which was sent
    // from here, does not count.
    EXPECT_EQ(FriendManager::newFriendCount, 1);
    EXPECT_EQ(FriendManager::newRequestCount, 1);
}

TEST_F(FriendManagerTest, FriendBonusCountsAcceptedFriendsUpToTheMaximum) {
    std::vector<std::string> records;
    // The codes alternate between 111 and 1, so friends from both directions count towards the
    // bonus. The two pending records added below must not.
    for (int i = 0; i < 7; ++i) records.push_back(Record("f" + std::to_string(i), i % 2 ? 1 : 111, 10));
    records.push_back(Record("p", 0, 1));
    records.push_back(Record("q", 110, 1));
    List(ListReply(records));
    EXPECT_EQ(manager().FriendCountForBonus(), 7);
    // Seven friends reach the maximum of 10 and 5. The four left further down give 8 and 4, two
    // and one for each friend, and the hint is shown again because there is more to gain.
    EXPECT_EQ(manager().FriendBonus_Video(), 10);
    EXPECT_EQ(manager().FriendBonus_Wait(), 5);
    EXPECT_FALSE(manager().IsShowBonusHints());

    records.erase(records.begin(), records.begin() + 3);
    List(ListReply(records));
    EXPECT_EQ(manager().FriendBonus_Video(), 8);
    EXPECT_EQ(manager().FriendBonus_Wait(), 4);
    EXPECT_TRUE(manager().IsShowBonusHints());
}

TEST(FriendLinks, TheCodesOfALinksQuery) {
    struct Case {
        const char* link;
        std::vector<std::string> codes;
    };
    // Codes are read from the query alone, which starts at the first "?" and ends at a second one:
    // "?x=1?code=ABC" gives nothing, and "?code=ABC?x" gives ABC. A code with an escaped "&" or a
    // space in it is dropped.
    const Case cases[] = {
        {"floebolt:///?code=ABC123&x=1", {"ABC123"}},
        {"http://127.0.0.1:8080/friend.php?code=AB12CD", {"AB12CD"}},
        {"floebolt:///?x=1&code=A1&code=B2", {"A1", "B2"}},
        {"floebolt:///code=ABC123", {}},
        {"floebolt:///?x=1", {}},
        {"floebolt:///?code=", {}},
        {"floebolt:///?code", {}},
        {"floebolt:///?x=1?code=ABC", {}},
        {"floebolt:///?code=A%26B", {}},
        {"floebolt:///?code=AB CD", {}},
        {"floebolt:///?code=ABC?x", {"ABC"}},
    };
    for (const Case& c : cases) EXPECT_EQ(FriendManager::FriendCodesOf(c.link), c.codes) << c.link;
    EXPECT_TRUE(FriendManager::FriendCodesOf("floebolt:///?code=" + std::string(65, 'A')).empty());
}

TEST(FriendLinks, TheLaunchLinkOpensTheAddDialogAfterASecondAndOnlyOnce) {
    // The launch link is acted on while this is true. It is static, so once used up it stays false
    // for the later scenes of the same launch.
    FriendManager::isFirst = true;
    FriendsWorld game("floebolt:///?code=ABC123&x=1");
    // 0.9 s is just short of the one-second wait, and the next 0.2 s takes it past.
    game.Seconds(0.9f);
    EXPECT_FALSE(game.Shown(game.ui->addUI));
    game.Seconds(0.2f);
    EXPECT_TRUE(game.ui->isShown());
    EXPECT_TRUE(game.Shown(game.ui->addUI));
    EXPECT_EQ(game.ui->friendCodeField->text(), "ABC123");

    // The next game scene of the same launch does not open it again.
    game.Close();
    game.Open("floebolt:///?code=ABC123&x=1");
    game.Seconds(2);
    EXPECT_FALSE(game.Shown(game.ui->addUI));
}

TEST(FriendLinks, ALinkWhileRunningOpensTheDialogAndOneWithoutACodeIsIgnored) {
    // Keeps the launch link out of this test, leaving only links delivered while the game runs.
    FriendManager::isFirst = false;
    FriendsWorld game;
    game.Seconds(1);
    engine::App().DeliverDeepLink("floebolt:///?name=ABC123");
    // Longer than the one-second wait, so a dialog that was merely delayed would have opened by
    // now.
    game.Seconds(1.5f);
    EXPECT_FALSE(game.ui->isShown());
    EXPECT_FALSE(game.Shown(game.ui->addUI));
    engine::App().DeliverDeepLink("floebolt:///?code=XY99");
    game.Seconds(1.5f);
    EXPECT_TRUE(game.Shown(game.ui->addUI));
    EXPECT_EQ(game.ui->friendCodeField->text(), "XY99");
}

}  // namespace
}  // namespace friends_test
