// The account manager without a server: its stored fields, the total-score bookkeeping, the reminder
// counters, and how it reads reply forms the server never sends.
#include <gtest/gtest.h>

#include "account_fixture.h"
#include "game/online/account_encrypt_tool.h"

namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Account::EncryptTool;

class AccountManagerTest : public ::testing::Test {
protected:
    // Fetched through the world at each call instead of being kept, because Relaunch replaces the
    // manager with a new one.
    AccountManager& account() { return game_.account(); }

    // What every event raised, in order.
    void Listen() {
        // The subscriptions belong to the manager that exists now. Events raised before this call
        // are not recorded, and a test that relaunches would have to listen again.
        auto& a = account();
        a.OnLoginSuccess.Subscribe([this](const std::string& s) { events_.push_back("login:" + s); });
        a.OnLoginFail.Subscribe([this](const std::string& s) { events_.push_back("fail:" + s); });
        // Records the name held at the moment of the event, not the argument, so the entry shows
        // whether the old fields were still in place when the event was raised.
        a.OnSessionExpire.Subscribe([this](const std::string&) {
            events_.push_back("expire:" + account().myName);  // the old account is still readable
        });
        a.OnNameChanged.Subscribe([this](const std::string& s) { events_.push_back("name:" + s); });
    }

    AccountWorld game_;
    std::vector<std::string> events_;
};

TEST_F(AccountManagerTest, AFreshInstallHasNoAccountAndTheFieldsSurviveARestart) {
    EXPECT_EQ(account().myName, "Tobble ???????");
    EXPECT_EQ(account().sekey, "");
    EXPECT_EQ(account().savedata, "3;0;0;0;0;0;0;");
    EXPECT_TRUE(account().isSaved);

    account().accountID = 42;
    account().sekey = "k";
    account().myName = "Pete";
    account().friendCode = "ABCDEFGH";
    account().avatar = -1;
    // Above the largest signed 64-bit number (about 9.22e18) but within the unsigned range (about
    // 18.4e18), so a signed conversion on the way to the preferences or back would show. The total
    // is stored as text for the same range.
    account().totalScore = 18'000'000'000'000'000'000ull;
    account().cacheTotalScore = 7;
    account().isSetPwed = true;
    account().remindName_CheckCount = 5;
    account().remindPassword_CheckCount = 6;
    account().SaveData();
    EXPECT_EQ(game_.prefs().GetString("Account.totalScore"), "18000000000000000000");
    EXPECT_EQ(game_.prefs().GetInt("Account.isSetPwed"), 1);

    // The new manager starts on the same data folder, so the values checked from here on have been
    // through the preferences.
    game_.Relaunch();
    EXPECT_EQ(account().accountID, 42);
    EXPECT_EQ(account().myName, "Pete");
    EXPECT_EQ(account().avatar, -1);
    EXPECT_EQ(account().totalScore, 18'000'000'000'000'000'000ull);
    EXPECT_EQ(account().cacheTotalScore, 7u);
    EXPECT_TRUE(account().isSetPwed);
    EXPECT_EQ(account().remindPassword_CheckCount, 6);
}

TEST_F(AccountManagerTest, TheTotalGrowsByEveryRunAndALoginTotalLeavesNothingPending) {
    // With false the score is added to the total and to the pending part: 500 and 500 give 1000 in
    // both. With true the total grows to 1250 and the pending part drops to 0.
    account().AddScore(500, false);
    account().AddScore(500, false);
    EXPECT_EQ(account().totalScore, 1000u);
    EXPECT_EQ(account().cacheTotalScore, 1000u);
    account().AddScore(250, true);
    EXPECT_EQ(account().totalScore, 1250u);
    EXPECT_EQ(account().cacheTotalScore, 0u);
    EXPECT_EQ(game_.prefs().GetString("Account.totalScore"), "1250");

    // The larger value wins; a smaller or equal one changes nothing and writes nothing.
    game_.prefs().SetString("Account.totalScore", "marker");
    account().MergeTotalScore(1250);
    account().MergeTotalScore(3);
    EXPECT_EQ(account().totalScore, 1250u);
    EXPECT_EQ(game_.prefs().GetString("Account.totalScore"), "marker");
    // The comparison uses the total in memory, 1250, and not the stored text, which is no number
    // at this point. 5000 is larger, so it is taken over and written, replacing the marker.
    account().MergeTotalScore(5000);
    EXPECT_EQ(account().GetTotalScore(), 5000u);
    EXPECT_EQ(game_.prefs().GetString("Account.totalScore"), "5000");
}

TEST_F(AccountManagerTest, RemindersShowAtTheirTurnsWithTheInitialSettings) {
    game_.SetOnline(true);
    std::vector<int> nameShown, passwordShown;
    // The panels are closed before each check, so one that is active afterwards was opened by this
    // very call. Otherwise a name panel left open at call 4 could be counted again at call 5.
    for (int call = 1; call <= 20; ++call) {
        game_.ui().HideRemind();
        game_.ui().remindNameUI->SetActive(false);
        const bool shown = account().CheckShowReminder();
        if (game_.ui().remindNameUI->activeSelf()) nameShown.push_back(call);
        if (game_.ui().remindPasswordUI->activeSelf()) passwordShown.push_back(call);
        EXPECT_EQ(shown, game_.ui().remindRoot->activeSelf()) << call;
    }
    // Each reminder appears three times, four calls apart, and then stops: the calls up to 20
    // bring no fourth one. The two series never fall on the same call.
    EXPECT_EQ(nameShown, (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(passwordShown, (std::vector<int>{10, 14, 18}));
}

TEST_F(AccountManagerTest, ADueReminderWithoutNetworkWaitsForTheNextCheck) {
    account().remindName_CheckCount = 3;          // due now
    // Parks the password counter far beyond its turns, so the result of the check depends on the
    // name reminder alone.
    account().remindPassword_CheckCount = 99999;  // never
    game_.SetOnline(false);
    EXPECT_FALSE(account().CheckShowReminder());
    EXPECT_EQ(account().remindName_CheckCount, 3);  // not consumed
    EXPECT_FALSE(game_.ui().remindRoot->activeSelf());
    game_.SetOnline(true);
    // The same count of 3 is still due once the network is back, and only a reminder that was
    // really shown moves it on to 4.
    EXPECT_TRUE(account().CheckShowReminder());
    EXPECT_TRUE(game_.ui().remindNameUI->activeSelf());
    EXPECT_EQ(account().remindName_CheckCount, 4);
}

TEST_F(AccountManagerTest, ALoginReplyOfAnyOtherFormChangesNothing) {
    Listen();
    account().myName = "Before";
    account().sekey = "old-key";
    // Encoded with the real save key, so the first two replies below fail for their number of
    // lines and not for an unreadable save.
    const std::string save = EncryptTool::Encode("1;2;3;4;5;6;7;8;9;10;1", EncryptTool::SaveDataKey());
    struct Case {
        std::string reply;
        std::string event;
        std::string popup;
    };
    // A login reply needs exactly five lines. The first case has four, the second six, and the
    // third has five but a save that does not decode. The last two are a single whole number,
    // which is read as an error code and passed on in the event.
    const Case cases[] = {
        {"7\nkey\nCODE\n" + save, "fail:DataCorrupt", "The server's answer could not be read. Please try again."},
        {"7\nkey\nCODE\n" + save + "\nName\nextra", "fail:DataCorrupt", "The server's answer could not be read. Please try again."},
        {"7\nkey\nCODE\nnot-ciphered\nName", "fail:DataCorrupt", "The server's answer could not be read. Please try again."},
        {"-1", "fail:-1", "The name or the password is not right."},
        {"12", "fail:12", "player/login 12"},  // a whole number is an error code whatever its sign
    };
    for (const Case& c : cases) {
        events_.clear();
        account().HandleLoginReply(ServerReply::FromText(c.reply));
        EXPECT_EQ(events_, std::vector<std::string>{c.event}) << c.reply;
        EXPECT_EQ(game_.Popup(), c.popup);
        EXPECT_EQ(account().myName, "Before");
        EXPECT_EQ(account().sekey, "old-key");
    }
    events_.clear();
    // The event carries the text of the transport, while the player reads the general message
    // about the connection.
    account().HandleLoginReply(ServerReply::TransportFailure(false, "Couldn't connect to server"));
    EXPECT_EQ(events_, std::vector<std::string>{"fail:Couldn't connect to server"});
    EXPECT_EQ(game_.Popup(), "No connection. Please check your network.");

    // The five-line form replaces the account and raises the success with the plain save.
    events_.clear();
    // The five lines are account number, session key, friend code, ciphered save and name.
    account().HandleLoginReply(ServerReply::FromText("7\nnew-key\nCODE7777\n" + save + "\nPete"));
    EXPECT_EQ(account().accountID, 7);
    EXPECT_EQ(account().sekey, "new-key");
    EXPECT_EQ(account().myName, "Pete");
    EXPECT_TRUE(account().isSetPwed);
    // The value that stands for "never" in the reminder test: a player who has logged in is not
    // reminded to choose a name.
    EXPECT_EQ(account().remindName_CheckCount, 99999);
    ASSERT_FALSE(events_.empty());
    // Only the first event is compared, so others may follow, but the success has to come before
    // them.
    EXPECT_EQ(events_.front(), "login:1;2;3;4;5;6;7;8;9;10;1");
    EXPECT_EQ(game_.Popup(), "Welcome back! Your progress has been loaded.");
}

TEST_F(AccountManagerTest, AnExpiredSessionAsksForTheAccountBackAndKeepsItWhenTheServerGivesItBack) {
    Listen();
    account().accountID = 5;
    account().sekey = "gone";
    account().myName = "Pete";
    account().totalScore = 900;
    account().isSetPwed = true;
    // The reply "-1" means the session is no longer valid. It does not clear the account but
    // starts a creation request, which isCreating shows.
    account().HandleReloginData("-1", false, false);
    // Nothing is wiped while the device asks for its account back with the expired key.
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(account().isCreating());
    EXPECT_EQ(account().myName, "Pete");
    // A creation reply is one line split by semicolons: number, name, key and friend code. Number
    // 5 is the account already held, so the new key is taken and stored, total and password flag
    // stay, and neither an expiry nor a login is announced.
    account().HandleCreateReply(ServerReply::FromText("5;Pete;fresh;CODE5555"), "gone");
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(account().accountID, 5);
    EXPECT_EQ(account().sekey, "fresh");
    EXPECT_EQ(account().totalScore, 900u);
    EXPECT_TRUE(account().isSetPwed);
    EXPECT_EQ(game_.prefs().GetString("Account.sekey"), "fresh");
}

TEST_F(AccountManagerTest, AnExpiredSessionThatGetsAnotherAccountAnnouncesItBeforeTheOldFieldsGo) {
    Listen();
    account().accountID = 5;
    account().sekey = "gone";
    account().myName = "Pete";
    account().cacheTotalScore = 300;
    account().totalScore = 900;
    account().isSetPwed = true;
    account().HandleReloginData("-1", false, false);
    // Number 6 differs from the 5 held so far, so this is another account. The expiry comes first,
    // while "Pete" can still be read, and then the login with the save of a new player. The old
    // total of 900 goes, and the pending 300 stays.
    account().HandleCreateReply(ServerReply::FromText("6;Tobble 0000006;key6;CODE6666"), "gone");
    EXPECT_EQ(events_, (std::vector<std::string>{"expire:Pete", "login:3;0;0;0;0;0;0;"}));
    EXPECT_EQ(account().accountID, 6);
    EXPECT_EQ(account().myName, "Tobble 0000006");
    EXPECT_EQ(account().totalScore, 0u);
    EXPECT_EQ(account().cacheTotalScore, 300u);  // kept: it goes to the new account
    EXPECT_FALSE(account().isSetPwed);
}

TEST_F(AccountManagerTest, AScreenOperationWithoutAServerEndsInANetworkErrorAndChangesNothing) {
    account().myName = "Before";
    account().ChangeName("After");
    EXPECT_EQ(game_.Popup(), "Connecting to the server…");
    EXPECT_FALSE(game_.ui().connectButton->activeSelf());
    // The button is hidden while the request runs, so its return marks the end of the operation.
    // If the wait ran out instead, the popup would still show the connecting text and the next
    // check would fail.
    game_.StepUntil([&] { return game_.ui().connectButton->activeSelf(); });
    EXPECT_EQ(game_.Popup(), "No connection. Please check your network.");  // nobody listens here
    EXPECT_EQ(account().myName, "Before");
}

TEST_F(AccountManagerTest, CreationRepliesThatDoNotReadLeaveNoAccount) {
    Listen();
    // In order: an error code, a reply with one field too few, an account number that is not a
    // number, and a name with nothing in it. Each must leave the placeholder name and raise no
    // event.
    for (const char* reply : {"-1", "1;Name;key", "x;Name;key;CODE", "1;;key;CODE"}) {
        account().HandleCreateReply(ServerReply::FromText(reply));
        EXPECT_EQ(account().myName, "Tobble ???????") << reply;
        EXPECT_TRUE(events_.empty()) << reply;
    }
    // A well-formed reply still creates the account after the four failures, so they leave nothing
    // behind that blocks it.
    account().HandleCreateReply(ServerReply::FromText("9;Tobble 0000009;key9;CODE9999"));
    EXPECT_EQ(account().accountID, 9);
    EXPECT_EQ(account().sekey, "key9");
    EXPECT_EQ(events_, std::vector<std::string>{"login:3;0;0;0;0;0;0;"});
}

// The replies are handed in directly, with no request sent. Only "0" marks the save as accepted,
// and even then the pending 500 stays.
TEST_F(AccountManagerTest, AnAcceptedSaveLeavesThePendingTotalForTheNextResult) {
    account().cacheTotalScore = 500;
    account().isSaved = false;
    account().HandleSaveReply(ServerReply::FromText("-1"));
    EXPECT_FALSE(account().isSaved);
    account().HandleSaveReply(ServerReply::FromText("-2"));  // any refusal keeps it pending
    EXPECT_FALSE(account().isSaved);
    // The server takes no scores from a save: only a result upload confirms the total.
    account().HandleSaveReply(ServerReply::FromText("0"));
    EXPECT_EQ(account().cacheTotalScore, 500u);
    EXPECT_TRUE(account().isSaved);
}

TEST_F(AccountManagerTest, TheRootFollowsTheDebugSwitches) {
    GameSettings::Instance().realServerRoot = "http://real.example/";
    GameSettings::Instance().debugServerRoot = "http://debug.example/";
    EXPECT_EQ(account().ServerRoot(), "http://real.example/");
    // The editor switch alone changes nothing here; the build switch is the one that moves the
    // root to the debug server.
    account().isDebugOnEditor = true;
    EXPECT_EQ(account().ServerRoot(), "http://real.example/");  // the desktop game is a device build
    account().isDebugOnBuild = true;
    EXPECT_EQ(account().ServerRoot(), "http://debug.example/");
}

}  // namespace

namespace {

TEST(AccountManagerLogs, ARefreshThatCannotBeSentLogsNoSessionKey) {
    std::string log;
    // The sink writes into a local string, so it is taken off again before that string goes. The
    // world lives in an inner scope, which puts messages from its shutdown into the log as well.
    engine::Log::SetSink([&](engine::LogLevel, std::string_view text) { log += std::string(text) + "\n"; });
    {
        engine::World world;  // no HTTP client: the request fails at once and says so in the log
        world.MakeCurrent();
        auto& account = world.CreateObject("AccountManager").AddComponent<TarnCore::Account::AccountManager>();
        account.myName = "Pete";
        // A pattern of 16 characters written twice. Searching for one half also finds a key that
        // was logged only in part.
        account.sekey = "0123456789abcdef0123456789abcdef";
        account.Restart(false, 0);
        world.Step(3);
        world.Shutdown();
    }
    engine::Log::SetSink({});
    // Proves that the failed request was logged at all; with an empty log the check for the key
    // would pass without showing anything.
    EXPECT_NE(log.find("player/title"), std::string::npos);
    EXPECT_EQ(log.find("0123456789abcdef"), std::string::npos);
}

}  // namespace
