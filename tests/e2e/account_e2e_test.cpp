// Accounts end to end: the game's account and save managers and its account dialogs, on their own data
// folders, against the real server over real HTTP. The dialogs are driven as their controls drive them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/floebolt/headless_game.h"
#include "engine/log/log.h"
#include "engine/net/percent_encoding.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/input_field.h"
#include "game/online/account_encrypt_tool.h"
#include "game/online/version_controller.h"
#include "game/progression/equip_manager.h"
#include "game/progression/flag_manager.h"
#include "game/run/game_flow_manager.h"
#include "tests/game/online/account_fixture.h"
#include "tests/game/online/tiny_jpeg.h"
#include "tests/support/mailed_code.h"
#include "tests/support/server_process.h"

namespace {

using TarnCore::Account::AccountManager;
using TarnCore::Account::EncryptTool;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string rather than an
// error, so callers that depend on the content have to check for that.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs SQL on the server's store, as its operator would (the server keeps running: WAL allows it).
void OperatorSql(const test_support::ServerProcess& server, const std::string& sql) {
    // A server with a connection string keeps its data in PostgreSQL; otherwise the store is the
    // SQLite file in its data folder. Statements must work on both and return no rows, because a
    // SELECT would end with a status other than PGRES_COMMAND_OK.
    if (!server.database().empty()) {
        PGconn* conn = PQconnectdb(server.database().c_str());
        PGresult* result = PQexec(conn, sql.c_str());
        // A failed connection shows up here too: PQexec then returns null, and PQresultStatus
        // reports null as a fatal error.
        EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
        PQclear(result);
        PQfinish(conn);
        return;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((server.dataDir() / "floebolt.sqlite3").c_str(), &db), SQLITE_OK);
    // The server may hold a lock at this moment. SQLite then retries for up to five seconds
    // instead of failing at once with a busy error.
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // sqlite3_exec allocates the message and leaves it to the caller to free; after a success the
    // pointer is null and freeing it does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// One real server and one simulated device per test. Tests act through the device's managers and
// dialogs, wait with Start or Finish, and then look at the server's side with ServerRecord or
// change it with OperatorSql. Tests that need a second device create another AccountWorld against
// the same server.
class AccountEndToEnd : public ::testing::Test {
protected:
    AccountEndToEnd() : server_(QuickServer()) {
        // The sink is global and holds a pointer to this fixture, so it must not outlive it.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            gameLog_ += std::string(engine::LogLevelName(level)) + ": " + std::string(text) + "\n";
        });
        // The name test relies on this one word. The stream is a temporary, so the file is written
        // and closed when the statement ends.
        std::ofstream(server_.dataDir() / "word-filter.txt") << "darn\n";
        device_.ConnectTo(server_.root());
        device_.SetOnline(true);
    }
    // The destructor's body runs before the members are destroyed. gameLog_ is declared last and
    // goes first, so a line logged while the device shuts down would otherwise be appended to a
    // dead string.
    ~AccountEndToEnd() override { engine::Log::SetSink({}); }

    test_support::ServerProcess::Options QuickServer() {
        nlohmann::json settings = nlohmann::json::parse(ReadFile(test_support::ServerProcess::DefaultConfig()));
        // This replaces the whole "accounts" section of the default configuration, not just three
        // of its keys. A single hash pass over 8 MiB keeps password tests quick, and a resend wait
        // of zero lets a test ask for another code at once.
        settings["accounts"] = {{"passwordHashOps", 1}, {"passwordHashMemoryKiB", 8192}, {"verifyResendSeconds", 0}};
        std::ofstream(folder_ / "server.json") << settings.dump(2);
        test_support::ServerProcess::Options options;
        options.extraArgs = {"--config", (folder_ / "server.json").string()};
        return options;
    }

    // The game starting on a device: the account's start-of-scene refresh, to its end.
    void Start(AccountWorld& device) {
        // Waiting for idle HTTP alone would not show that account creation has ended, so both
        // conditions are required. A failed ASSERT leaves only this helper; the calling test
        // continues.
        device.account().Restart(false, 0);
        device.world().Step();
        ASSERT_TRUE(device.StepUntil([&] { return !device.account().isCreating() && Idle(device); }));
    }
    static bool Idle(AccountWorld& device) { return device.world().Get<engine::HttpClient>().inFlight() == 0; }
    // A dialog's request, to the message the popup ends with.
    std::string Finish(AccountWorld& device) {
        device.world().Step();
        // The "Connect Server" popup is the waiting state, so an open popup counts as the result
        // only once its key has changed. A request that ends without a message gives an empty
        // string. EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(device.StepUntil([&] { return Idle(device) && !(device.PopupOpen() && device.ui().connectKey == "Connect Server"); }));
        device.world().Step();
        return device.PopupOpen() ? device.Popup() : std::string();
    }
    // Pass a count of 2 when the address has already received a code, as in the forgotten-password
    // test, where the first one was used to set the password.
    std::string MailedCode(const std::string& address, std::size_t count = 1) {
        return test_support::MailedCode(server_.dataDir() / "outbox", address, count);
    }
    // The server's save record of a session, as the refresh carries it.
    std::vector<std::string> ServerRecord(const std::string& sekey) {
        const auto reply = server_.Get("/?r=player/title&sekey=" + sekey + "&picversion=0&flagversion=0&configversion=1");
        const std::string plain = EncryptTool::Decode(reply.body, EncryptTool::SaveDataKey());
        std::vector<std::string> fields;
        // The record is the first block of the decoded reply and ends at the first '\r'; without
        // one, substr takes the whole text. The tests pick fields by position: 11 is the number of
        // runs, 14 the name, and 15 the picture with its version in front.
        std::stringstream block(plain.substr(0, plain.find('\r')));
        for (std::string f; std::getline(block, f, ';');) fields.push_back(f);
        return fields;
    }
    // A password set the way the player sets it: e-mail, code, the two entries.
    void SetPasswordByMail(AccountWorld& device, const std::string& email, const std::string& password) {
        auto& ui = device.ui();
        // The account must not have a password yet. The same call opens the change dialog once one
        // is set, and the check on the next line would then fail.
        ui.ShowPassword(0);
        ASSERT_TRUE(ui.setEmailUI->activeSelf());
        ui.setEmailField->SetText(email);
        ui.SendSetEmailVerify();
        ASSERT_EQ(Finish(device), "We sent a code to this e-mail address. Enter it below.");
        // The popup is closed after every step because Finish reports whichever popup is open, and
        // an old message could pass for the next answer.
        ui.CloseConnectPopup(false);
        ui.setEmailVerifyField->SetText(MailedCode(email));
        ui.ConfirmSetEmailVerify();
        Finish(device);
        ASSERT_TRUE(ui.passwordUI->activeSelf());
        ui.passwordFieldA->SetText(password);
        ui.passwordFieldB->SetText(password);
        ui.ConfirmSetPassword();
        ASSERT_EQ(Finish(device), "Your password is saved.");
        ui.CloseConnectPopup(false);
    }
    // The account named and given a password, as a player does it.
    void NameWithPassword(AccountWorld& device, const std::string& name, const std::string& email, const std::string& password) {
        device.ui().ShowName(0);
        device.ui().nameField->SetText(name);
        device.ui().ConfirmName();
        Finish(device);
        device.ui().CloseConnectPopup(false);
        SetPasswordByMail(device, email, password);
    }
    void PlayOffline(AccountWorld& device, int runs, std::uint64_t scorePerRun) {
        for (int i = 0; i < runs; ++i) {
            // The stat keeps the best score while the account adds scores up: two runs of 700
            // leave a best of 700 and 1400 waiting in cacheTotalScore. No request is awaited here,
            // so it works without a server.
            GameStat run;
            run.playCount = 1;
            run.fishCount = 3;
            run.score = scorePerRun;
            run.dist = 100;
            device.save().playerStat.Add(run);
            device.save().SaveHighscore(run.score, "signed-run");
            device.account().AddScore(run.score, false);
        }
        // Saved once after all runs, under the name GameStat::Load("Stat") reads after a relaunch.
        device.save().playerStat.Save("Stat");
    }

    // The order of these members matters. QuickServer writes server.json into folder_ while
    // server_ is being constructed, so the folder has to exist first. Destruction runs the other
    // way: the device goes before its server, and the server before the folder.
    test_support::TempFolder folder_;
    test_support::ServerProcess server_;
    AccountWorld device_;
    std::string gameLog_;
};

TEST_F(AccountEndToEnd, TheFirstLaunchCreatesTheAccountSilently) {
    std::vector<std::string> logins;
    // Subscribed before Start, because the event fires during it. Comparing the whole list also
    // proves that it fired exactly once.
    device_.account().OnLoginSuccess.Subscribe([&](const std::string& save) { logins.push_back(save); });
    Start(device_);
    AccountManager& account = device_.account();
    EXPECT_EQ(account.myName, "Tobble 0000001");
    EXPECT_EQ(account.accountID, 1);
    EXPECT_EQ(account.sekey.size(), 64u);
    EXPECT_EQ(account.friendCode.size(), 8u);
    EXPECT_EQ(logins, std::vector<std::string>{"3;0;0;0;0;0;0;"});
    EXPECT_FALSE(device_.PopupOpen());  // nothing on screen
    EXPECT_EQ(ServerRecord(account.sekey)[14], "Tobble 0000001");

    // The next start refreshes the same account.
    device_.Relaunch();
    device_.ConnectTo(server_.root());
    Start(device_);
    EXPECT_EQ(device_.account().accountID, 1);
}

TEST_F(AccountEndToEnd, AFirstLaunchOfflineKeepsTheDefaultNameAndTheNextStartCreatesTheAccountKeepingTheRuns) {
    // The device still believes it is online here; its requests go to an address where nothing
    // answers.
    device_.ConnectTo(AccountWorld::kNobodyListens);
    Start(device_);
    EXPECT_EQ(device_.account().myName, "Tobble ???????");
    EXPECT_EQ(device_.account().sekey, "");
    PlayOffline(device_, 2, 700);

    device_.Relaunch();
    device_.ConnectTo(server_.root());
    device_.save().playerStat = GameStat::Load("Stat");  // as the game flow does at its first start
    Start(device_);
    AccountManager& account = device_.account();
    EXPECT_EQ(account.myName, "Tobble 0000001");
    EXPECT_EQ(device_.save().playerStat.playCount, 2);  // the runs made before the account stay
    EXPECT_EQ(device_.save().playerStat.score, 700u);
    // Creating the account is followed by an upload of the local progress, so the server's record
    // can only be checked once isSaved is set and nothing is in flight.
    ASSERT_TRUE(device_.StepUntil([&] { return Idle(device_) && account.isSaved; }));
    const auto record = ServerRecord(account.sekey);
    EXPECT_EQ(record[11], "2");  // and reach the server
    // Scores reach it only through the next result upload, with their signed texts: they stay pending.
    EXPECT_EQ(record[9], "0");
    // Two runs of 700, still held on the device.
    EXPECT_EQ(account.cacheTotalScore, 1400u);
    EXPECT_TRUE(device_.save().IsNeedSendHighscore());
}

TEST_F(AccountEndToEnd, ANameChangeAndARefusedWord) {
    Start(device_);
    std::vector<std::string> names;
    device_.account().OnNameChanged.Subscribe([&](const std::string& name) { names.push_back(name); });
    auto& ui = device_.ui();
    ui.ShowName(0);
    // The filter's "darn" is matched inside a longer word and regardless of case, and the message
    // names the matched part, not the whole name.
    ui.nameField->SetText("Darnit Pete");
    ui.ConfirmName();
    EXPECT_EQ(Finish(device_), "“Darn” is not allowed. Please choose other words.");
    ui.CloseConnectPopup(false);
    EXPECT_TRUE(ui.nameUI->activeSelf());  // back to the dialog
    EXPECT_EQ(device_.account().myName, "Tobble 0000001");

    ui.nameField->SetText("Pete");
    ui.ConfirmName();
    EXPECT_EQ(Finish(device_), "Your new name is saved.");
    ui.CloseConnectPopup(false);
    EXPECT_FALSE(ui.uiRoot->activeSelf());
    EXPECT_EQ(device_.account().myName, "Pete");
    EXPECT_EQ(device_.account().remindName_CheckCount, 99999);
    // A single entry: the refused name raised no event.
    EXPECT_EQ(names, std::vector<std::string>{"Pete"});
    EXPECT_EQ(ServerRecord(device_.account().sekey)[14], "Pete");
}

TEST_F(AccountEndToEnd, APasswordThroughEMailThenAChangeThenALoginOnASecondDeviceThenAForgottenPassword) {
    Start(device_);
    device_.ui().ShowName(0);
    device_.ui().nameField->SetText("Pete");
    device_.ui().ConfirmName();
    Finish(device_);
    device_.ui().CloseConnectPopup(false);
    SetPasswordByMail(device_, "pete@example.org", "first-password");
    EXPECT_TRUE(device_.account().isSetPwed);

    // Change it: a wrong current password first.
    auto& ui = device_.ui();
    // With a password set, the same call now opens the change dialog instead of the e-mail one.
    ui.ShowPassword(0);
    ASSERT_TRUE(ui.changePWUI->activeSelf());
    ui.changePWOldField->SetText("not-it");
    ui.changePWNewFieldA->SetText("second-password");
    ui.changePWNewFieldB->SetText("second-password");
    ui.ConfirmChangePassword();
    EXPECT_EQ(Finish(device_), "The current password is not right.");
    ui.CloseConnectPopup(false);
    // Only the current password is typed again; after the refusal both new entries are still in
    // their fields.
    ui.changePWOldField->SetText("first-password");
    ui.ConfirmChangePassword();
    EXPECT_EQ(Finish(device_), "Your password is saved.");
    ui.CloseConnectPopup(false);

    // Progress on the first device, on the server through a save upload.
    PlayOffline(device_, 3, 1000);
    device_.account().UploadSave(device_.save().UploadText(GameStat{}));
    ASSERT_TRUE(device_.StepUntil([&] { return device_.account().isSaved && Idle(device_); }));
    // The scores as the boards would have counted them from the runs' result uploads.
    OperatorSql(server_, "UPDATE players SET best_score = 1000, total_score = 3000 WHERE id = 1");

    // A second device with an account and progress of its own logs in.
    AccountWorld second;
    second.ConnectTo(server_.root());
    second.SetOnline(true);
    Start(second);
    EXPECT_EQ(second.account().myName, "Tobble 0000002");
    // This progress exists to be lost. After the login the count must be 3, not 3 + 1, and no
    // pending score of the second device may be added to the account's total.
    PlayOffline(second, 1, 50);
    second.ui().ShowLogin(0);
    second.ui().loginNameField->SetText("Pete");
    second.ui().loginPasswordField->SetText("first-password");
    second.ui().ConfirmLogin();
    EXPECT_EQ(Finish(second), "The name or the password is not right.");
    second.ui().CloseConnectPopup(false);
    second.ui().loginPasswordField->SetText("second-password");
    second.ui().ConfirmLogin();
    EXPECT_EQ(Finish(second), "Welcome back! Your progress has been loaded.");
    second.ui().CloseConnectPopup(false);
    EXPECT_EQ(second.account().myName, "Pete");
    EXPECT_EQ(second.account().accountID, 1);
    // Each login gets a session of its own, so two devices on one account hold different keys.
    EXPECT_NE(second.account().sekey, device_.account().sekey);
    EXPECT_EQ(second.save().playerStat.playCount, 3);  // the server's copy replaced the device's
    EXPECT_EQ(second.save().playerStat.score, 1000u);
    EXPECT_EQ(second.account().totalScore, 3000u);
    EXPECT_EQ(second.account().cacheTotalScore, 0u);
    EXPECT_EQ(second.save().savedHighscore, 0u);
    EXPECT_EQ(second.account().remindPassword_CheckCount, 99999);

    // Forgotten on the second device: a code to the account's address, then a new password.
    auto& forget = second.ui();
    forget.ShowForget();
    forget.forgetEmailField->SetText("pete@example.org");
    forget.SendForgetEmailVerify();
    EXPECT_EQ(Finish(second), "We sent a code to this e-mail address. Enter it below.");
    forget.CloseConnectPopup(false);
    forget.forgetEmailVerifyField->SetText(MailedCode("pete@example.org", 2));
    forget.ConfirmForget();
    Finish(second);
    ASSERT_TRUE(forget.forgetChangePWUI->activeSelf());
    forget.forgetChangePWField->SetText("third-password");
    forget.forgetChangePWFieldB->SetText("third-password");
    forget.ConfirmForgetChangePassword();
    EXPECT_EQ(Finish(second), "Your password is saved.");
    // Asks the server directly, without a dialog in between, so the check does not rest on the
    // message the game showed.
    const auto login = server_.Get("/?r=player/login&name=Pete&password=third-password&udid=x");
    EXPECT_EQ(std::count(login.body.begin(), login.body.end(), '\n'), 4);
}

TEST_F(AccountEndToEnd, ANewFriendCodeAndAPictureUpload) {
    Start(device_);
    std::vector<std::string> codes;
    device_.account().OnFCChanged.Subscribe([&](const std::string& code) { codes.push_back(code); });
    const std::string old = device_.account().friendCode;
    device_.account().GetNewFC();
    Finish(device_);
    EXPECT_FALSE(device_.PopupOpen());
    EXPECT_NE(device_.account().friendCode, old);
    EXPECT_EQ(codes, std::vector<std::string>{device_.account().friendCode});

    device_.save().SaveAvatar("me", test_pictures::kAvatarJpegBase64);
    device_.account().UploadPic(std::string(test_pictures::kAvatarJpegBase64));
    Finish(device_);
    EXPECT_FALSE(device_.PopupOpen());
    EXPECT_EQ(device_.account().avatar, -1);
    // The 1 is the picture's version. "/9j/" is the Base64 form of the bytes FF D8 FF, with which
    // a JPEG begins, so the uploaded picture itself is stored.
    EXPECT_TRUE(ServerRecord(device_.account().sekey)[15].starts_with("1,/9j/"));

    device_.account().UploadPic("bm90IGEgcGljdHVyZQ==");  // not a JPEG
    EXPECT_EQ(Finish(device_), "This picture cannot be used.");
    EXPECT_EQ(device_.account().avatar, -1);
    device_.ui().CloseConnectPopup(false);
    device_.account().SetAvatar(2);
    Finish(device_);
    EXPECT_EQ(device_.account().avatar, 2);
    // Version, then avatar. The accepted picture made the version 1 and this avatar makes it 2;
    // had the refused upload counted, it would be 3.
    EXPECT_EQ(ServerRecord(device_.account().sekey)[15], "2,2");  // the refused picture changed nothing
}

TEST_F(AccountEndToEnd, ASessionIdleForMonthsGivesTheDeviceItsAccountBackWithItsProgress) {
    Start(device_);
    PlayOffline(device_, 2, 400);
    // Copied, because the next Start replaces the key in the account.
    const std::string oldKey = device_.account().sekey;
    std::vector<std::string> events;
    device_.account().OnSessionExpire.Subscribe([&](const std::string&) { events.push_back("expire"); });
    device_.account().OnLoginSuccess.Subscribe([&](const std::string&) { events.push_back("login"); });
    // The session rows stay and only look unused for a very long time. The server can still tell
    // whose they were, unlike in the next test, where the rows are deleted and a new account
    // follows.
    OperatorSql(server_, "UPDATE sessions SET last_used_at = 0");

    Start(device_);
    ASSERT_TRUE(device_.StepUntil([&] { return !device_.account().isCreating() && Idle(device_); }));
    // Neither event may fire: the device gets a new key for the same account, and listeners see
    // neither a loss nor a login.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(device_.account().accountID, 1);
    EXPECT_EQ(device_.account().myName, "Tobble 0000001");
    EXPECT_NE(device_.account().sekey, oldKey);
    EXPECT_EQ(device_.save().playerStat.playCount, 2);
    EXPECT_EQ(device_.save().savedHighscore, 400u);
    // The new session works.
    EXPECT_EQ(ServerRecord(device_.account().sekey)[14], "Tobble 0000001");
}

TEST_F(AccountEndToEnd, ASessionEndedOnTheServerKeepsTheProgressForTheNewAccount) {
    Start(device_);
    PlayOffline(device_, 2, 400);
    const std::string oldKey = device_.account().sekey;
    std::vector<std::string> order;
    // The account is still the old one when its loss is announced; the progress stays throughout.
    device_.account().OnSessionExpire.Subscribe([&](const std::string&) {
        // Name and run count are read inside the callback, so each entry records the state at that
        // moment, and the list proves both the order and what was kept in between.
        order.push_back("expire " + device_.account().myName + " runs " + std::to_string(device_.save().playerStat.playCount));
    });
    device_.account().OnLoginSuccess.Subscribe([&](const std::string&) {
        order.push_back("created " + device_.account().myName + " runs " + std::to_string(device_.save().playerStat.playCount));
    });
    OperatorSql(server_, "DELETE FROM sessions");

    Start(device_);
    ASSERT_TRUE(device_.StepUntil([&] { return order.size() == 2 && Idle(device_); }));
    EXPECT_EQ(order, (std::vector<std::string>{"expire Tobble 0000001 runs 2", "created Tobble 0000002 runs 2"}));
    EXPECT_EQ(device_.account().accountID, 2);
    EXPECT_NE(device_.account().sekey, oldKey);
    // Read back from storage as well, since the progress in memory could be right while the saved
    // copy was not.
    EXPECT_EQ(GameStat::Load("Stat").playCount, 2);
    EXPECT_EQ(device_.save().savedHighscore, 400u);
}

TEST_F(AccountEndToEnd, TheTitleRefreshMergesTheServersCopyFieldByField) {
    Start(device_);
    AccountManager& account = device_.account();
    // The server's copy: from another device's upload, plus ranks the boards gave.
    const std::string upload = "0;40;4;60;6;500.5;2;3;7000;9;0;0;0;0;0";
    // The encoded text travels in a query string, so characters with a meaning there have to be
    // escaped. A body of "0" is the accepting answer.
    ASSERT_EQ(server_.Get("/?r=player/save&sekey=" + account.sekey + "&savedata=" +
                          engine::PercentEncode(EncryptTool::Encode(upload, EncryptTool::SaveDataKey()))).body, "0");
    OperatorSql(server_, "UPDATE players SET world_high_rank = 5, world_total_rank = 8, total_score = 12000");

    // A reference to the device's live stat, so the checks after Start see the merged values
    // through it.
    GameStat& local = device_.save().playerStat;
    local.playeridx = 1;
    local.fishCount = 100;  // more than the server: stays
    local.snowCount = 10;   // less: rises
    local.dist = 10;
    local.score = 9000;     // more than the server's best: stays
    local.playCount = 3;
    local.worldHighRank = 3;  // better than the server's: stays
    // A lower rank is better, so the device's 3 stays against the server's 5. Having no rank loses
    // to any rank, which is why this one becomes 8.
    local.worldTotalRank = GameStat::kNoRank;
    account.totalScore = 20000;  // the larger total wins

    Start(device_);
    EXPECT_EQ(local.fishCount, 100);
    EXPECT_EQ(local.snowCount, 60);
    EXPECT_FLOAT_EQ(local.dist, 500.5f);
    EXPECT_EQ(local.score, 9000u);
    EXPECT_EQ(local.playCount, 9);
    EXPECT_EQ(local.worldHighRank, 3);
    EXPECT_EQ(local.worldTotalRank, 8);
    EXPECT_EQ(account.totalScore, 20000u);
    // The stat has a total of its own, which must follow the larger total the account kept.
    EXPECT_EQ(local.totalscore, 20000u);
    EXPECT_EQ(device_.prefs().GetInt("WaitCount"), 3);
    EXPECT_EQ(GameStat::Load("Stat").snowCount, 60);
}

TEST_F(AccountEndToEnd, TheRefreshDeliversTheFlagsAndNewerTablesToo) {
    Start(device_);
    std::vector<std::string> flags;
    device_.account().OnFlagsUpdated.Subscribe([&](const std::string& text) { flags.push_back(text); });
    // Flag 1001 is inserted before flag 3, yet the device must receive them in order of flag
    // number, after the version on a line of its own: "4", then "3,1;1001,2".
    OperatorSql(server_, "INSERT INTO player_flags (player_id, flag, value) VALUES (1, 1001, 2), (1, 3, 1);"
                         "UPDATE players SET flag_version = 4");
    // The folder's name is the version of the tables in it; the device goes from version 0 to 2
    // once they are delivered.
    std::filesystem::create_directories(server_.tablesDir() / "2");
    std::ofstream(server_.tablesDir() / "2" / "General.csv") << "key,value\nremindName_FirstWait,5\n";
    ASSERT_EQ(TarnCore::Common::VersionController::oldVersion(), 0);  // nothing delivered yet
    Start(device_);
    EXPECT_EQ(flags, std::vector<std::string>{"4\n3,1;1001,2"});
    EXPECT_EQ(TarnCore::Common::VersionController::oldVersion(), 2);  // the third block was the delivery
}

TEST_F(AccountEndToEnd, ALoginOnASecondDeviceBringsTheUnlockFlagsAndTheEquipment) {
    Start(device_);
    NameWithPassword(device_, "Pete", "pete@example.org", "first-password");

    // The first device unlocks a character and gets a costume; both go to the server.
    device_.world().MakeCurrent();
    FlagManager& flags = FlagManager::Instance();
    flags.SetFlag(1001, 2, true);
    flags.UploadData();
    EquipManager& equip = EquipManager::Instance();
    equip.SetFlag(0, 2);
    equip.UploadData();
    ASSERT_TRUE(device_.StepUntil([&] { return Idle(device_); }));
    EXPECT_FALSE(flags.needUploadData);

    AccountWorld second;
    second.ConnectTo(server_.root());
    second.SetOnline(true);
    Start(second);
    second.world().MakeCurrent();
    // Both start out unset on the second device, so the values found after the login can only have
    // come with it.
    EXPECT_EQ(FlagManager::Instance().GetFlag(1001), 0);
    EXPECT_FALSE(EquipManager::Instance().GetFlag(0, 2));
    second.ui().ShowLogin(0);
    second.ui().loginNameField->SetText("Pete");
    second.ui().loginPasswordField->SetText("first-password");
    second.ui().ConfirmLogin();
    EXPECT_EQ(Finish(second), "Welcome back! Your progress has been loaded.");
    ASSERT_TRUE(second.StepUntil([&] { return Idle(second); }));
    second.world().MakeCurrent();
    EXPECT_EQ(FlagManager::Instance().GetFlag(1001), 2);
    // Flags that arrive from the server must not be marked as changes waiting to be sent back.
    EXPECT_FALSE(FlagManager::Instance().needUploadData);
    EXPECT_TRUE(EquipManager::Instance().GetFlag(0, 2));
    EXPECT_TRUE(EquipManager::Instance().GetFlag(0, 0));
    // The second device is destroyed at the end of this test, so the current world is set back to
    // the one that lives on in the fixture.
    device_.world().MakeCurrent();
}

TEST_F(AccountEndToEnd, NoLogLineOfTheGameOrTheServerHoldsASessionKeyOrAPassword) {
    Start(device_);
    SetPasswordByMail(device_, "pete@example.org", "Secret-Horse-42");
    AccountWorld second;
    second.ConnectTo(server_.root());
    second.SetOnline(true);
    second.ui().ShowLogin(0);
    second.ui().loginNameField->SetText(device_.account().myName);
    // A refused password is searched for in the logs too. The calls after the login add a new
    // friend code, a refused picture and a refresh, so that many kinds of request have passed
    // through both logs.
    second.ui().loginPasswordField->SetText("Wrong-Horse-43");
    second.ui().ConfirmLogin();
    Finish(second);
    second.ui().CloseConnectPopup(false);
    second.ui().loginPasswordField->SetText("Secret-Horse-42");
    second.ui().ConfirmLogin();
    ASSERT_EQ(Finish(second), "Welcome back! Your progress has been loaded.");
    second.account().GetNewFC();
    Finish(second);
    second.account().UploadPic("bm90IGEgcGljdHVyZQ==");
    Finish(second);
    second.account().Restart(false, 0);
    Finish(second);
    const std::string keys[] = {device_.account().sekey, second.account().sekey};
    // Stopped before its log is read, so nothing is still being written to it.
    server_.Stop();

    const std::string serverLog = ReadFile(server_.dataDir() / "access.log") + server_.errorOutput();
    // A search in an empty log would find nothing and pass, so both logs must have content.
    ASSERT_FALSE(gameLog_.empty());
    ASSERT_FALSE(serverLog.empty());
    for (const std::string& log : {gameLog_, serverLog}) {
        for (const std::string& key : keys) {
            ASSERT_EQ(key.size(), 64u);
            // Searching for the first 20 of the 64 characters also catches a key that was logged
            // in shortened form.
            EXPECT_EQ(log.find(key.substr(0, 20)), std::string::npos);
        }
        EXPECT_EQ(log.find("Secret-Horse-42"), std::string::npos);
        EXPECT_EQ(log.find("Wrong-Horse-43"), std::string::npos);
        EXPECT_EQ(log.find(MailedCode("pete@example.org")), std::string::npos);
    }
}

// The real game scene on a data folder of its own: its first start creates the account, a later launch on
// the same folder refreshes it, and the lifetime record the save manager keeps is the one the game stores.
TEST_F(AccountEndToEnd, TheGameSceneCreatesTheAccountAtItsFirstStartAndRefreshesItLater) {
    test_support::TempFolder data("floebolt-e2e-game");
    const auto play = [&](long long frames) {
        // An empty string stands for success here, whether LoadForLaunch returned it or returned
        // no value. The server is set afterwards, so loading cannot replace it.
        ASSERT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
        GameSettings::Instance().SetServer(server_.root());
        HeadlessOptions options;
        options.seed = 7;
        options.frameLimit = frames;
        options.autoplay = true;
        options.dataFolder = data.path().string();
        options.contentFolder = FLOEBOLT_CONTENT_DIR;
        HeadlessGame game(options);
        game.Open();
        auto& http = game.world().Get<engine::HttpClient>();
        while (game.world().time().frameCount < frames) {
            // Frames without a pause could all be over before the first reply arrives. The short
            // wait gives the real network time between steps.
            http.WaitForActivity(2);
            game.Step();
        }
        // Requests may still be open when the frame limit is reached. The world is stepped on
        // until they have ended, so that their results are applied before the shutdown.
        while (http.inFlight() > 0) {
            http.WaitForActivity(20);
            game.world().Step();
        }
        game.world().Shutdown();
    };
    // This flag is static and survives the first game within the process. It is set before each
    // run so that both behave like a fresh launch.
    GameFlowManager::isFirstInit = true;
    play(30);
    std::string sekey;
    {
        // The inner block closes these prefs before the second run opens the same folder.
        engine::Prefs prefs(data.path());
        EXPECT_EQ(prefs.GetString("Account.myName"), "Tobble 0000001");
        sekey = prefs.GetString("Account.sekey");
        ASSERT_EQ(sekey.size(), 64u);
    }
    EXPECT_EQ(ServerRecord(sekey)[14], "Tobble 0000001");  // the server knows it under that session
    GameFlowManager::isFirstInit = true;
    play(30);
    engine::Prefs prefs(data.path());
    EXPECT_EQ(prefs.GetString("Account.sekey"), sekey);  // the same account, refreshed
    EXPECT_EQ(ServerRecord(sekey)[0], "1");
}

}  // namespace
