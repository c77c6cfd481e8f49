// The operator's side of the real server: health and metrics routes limited to an address range, the
// access log reopened on SIGHUP, the online backup and its restore, the admin command, and pruning.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "server/operations/address_range.h"
#include "server/operations/pruner.h"
#include "server/store/sqlite_database.h"
#include "server/store/sqlite_store.h"
#include "tests/server/board_client.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using test_support::ServerProcess;

struct CommandResult {
    // Stays -1 when the command did not exit by itself, for example when a signal ended it.
    int status = -1;
    std::string output;  // standard output and error
};

// Runs floebolt-server with the words and options, `input` on its standard input.
CommandResult RunServerCommand(const std::string& args, const std::string& input = "") {
    // A pipe opened for writing reaches only the command's input, so its output goes to a file in
    // this folder and is read back before the folder is destroyed.
    test_support::TempFolder folder("floebolt-command");
    const auto out = folder / "out.txt";
    // The line is run by a shell, so callers quote a word that contains a space, as the rename
    // test does.
    const std::string command = ServerProcess::Binary().string() + " " + args + " >" + out.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "w");
    std::fwrite(input.data(), 1, input.size(), pipe);
    // Closing the pipe gives the command its end of input and waits for it to exit, so the output
    // file is complete when it is read below.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, board_client::ReadText(out)};
}

// Points a command at the data folder of a running server, so both work on one database. The
// configuration is the default one: a test's settings patch does not reach the command.
std::string Options(const ServerProcess& server) {
    return "--data-dir " + server.dataDir().string() + " --config " + ServerProcess::DefaultConfig().string();
}

// Returns the first column of the first row, be it a count or a stored number such as total_score.
// No row gives -1, which a count cannot be. The connection lives only for the call, so each call
// sees what is committed by then.
long long Count(const std::filesystem::path& database, const std::string& sql) {
    server::SqliteDatabase db(database);
    auto query = db.Prepare(sql);
    return query.Step() ? query.Int(0) : -1;
}

class OperationsTest : public ::testing::Test {
protected:
    OperationsTest() : shared_(board_client::SharedConfig(ServerProcess::DefaultConfig())), client_(shared_) {}

    // Tests that need several players pass a different device name for each. A refused creation
    // yields a default Account, which shows up only in later expectations.
    board_client::Account Create(const ServerProcess& server, const std::string& device = "device") const {
        return board_client::ReadAccount(server.Get(client_.CreateQuery(device)).body).value_or(board_client::Account{});
    }
    // Returns the reply decoded with the shared save-data key, so tests compare the decoded text
    // and not the body as sent.
    std::string Title(const ServerProcess& server, const std::string& sekey) const {
        const auto reply = server.Get("/?r=player/title&sekey=" + board_client::Encode(sekey) +
                                      "&picversion=0&flagversion=0&configversion=1");
        return client_.Cipher().Decode(reply.body, shared_.saveDataKey);
    }

    // Declared before client_, which is constructed from it.
    board_client::Shared shared_;
    board_client::Client client_;
};

TEST(AddressRangeTest, RangesHoldTheirAddressesAndNoOthers) {
    const struct {
        const char* range;
        const char* address;
        bool inside;
    } cases[] = {
        {"127.0.0.0/8", "127.0.0.1", true},       {"127.0.0.0/8", "128.0.0.1", false},
        {"10.1.2.3", "10.1.2.3", true},           {"10.1.2.3", "10.1.2.4", false},
        {"10.0.0.0/8", "::ffff:10.9.9.9", true},  {"::1/128", "::1", true},
        {"::1/128", "127.0.0.1", false},          {"2001:db8::/32", "2001:db8:1::5", true},
        {"2001:db8::/32", "2001:db9::5", false},  {"0.0.0.0/0", "203.0.113.7", true},
        {"0.0.0.0/0", "2001:db8::1", false},      {"192.168.1.77/24", "192.168.1.1", true},
        {"10.0.0.0/8", "not an address", false},
    };
    for (const auto& c : cases) {
        const auto range = server::AddressRange::Parse(c.range);
        // Must stop the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(range) << c.range;
        EXPECT_EQ(range->Contains(c.address), c.inside) << c.range << " " << c.address;
    }
    // Each of these must be rejected whole rather than read as some other range: prefixes beyond
    // 32 or 128 bits, an empty or negative one, three octets, a host name, and trailing characters
    // after the number.
    for (const char* bad : {"", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/-1", "10.0.0/8", "host.example", "1.2.3.4/8x"})
        EXPECT_FALSE(server::AddressRange::Parse(bad)) << bad;
}

TEST_F(OperationsTest, HealthAndMetricsAnswerOnlyTheConfiguredAddresses) {
    ServerProcess server;  // loopback may ask
    EXPECT_EQ(server.Get("/healthz").status, 200);
    EXPECT_EQ(server.Get("/healthz").body, "ok\n");
    ASSERT_EQ(server.Get("/?r=config/check&version=1").status, 200);
    ASSERT_EQ(server.Get("/?r=no/such").status, 404);
    const auto metrics = server.Get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    // The exact 1 holds because this fresh server got one such request above. The newline in the
    // pattern keeps 1 from matching 10 or more.
    EXPECT_NE(metrics.body.find("floebolt_requests_total{route=\"config/check\",status=\"200\"} 1\n"), std::string::npos) << metrics.body;
    // An unknown route is counted under "other", so names made up by clients do not become labels
    // of their own.
    EXPECT_NE(metrics.body.find("floebolt_requests_total{route=\"other\",status=\"404\"} "), std::string::npos);  // the start probe too
    EXPECT_NE(metrics.body.find("floebolt_request_seconds_count{route=\"config/check\"} 1\n"), std::string::npos);
    EXPECT_NE(metrics.body.find("# TYPE floebolt_request_seconds histogram"), std::string::npos);
    EXPECT_NE(metrics.body.find("floebolt_database_bytes "), std::string::npos);
    // Together with the line above this demands a size that is present and not zero; alone it
    // would also pass if the metric were absent.
    EXPECT_EQ(metrics.body.find("floebolt_database_bytes 0\n"), std::string::npos);

    ServerProcess::Options elsewhere;
    // The tests connect over loopback, which lies outside this range, so the second server must
    // treat them as strangers.
    elsewhere.settingsPatch = R"({"operations": {"allowFrom": ["10.0.0.0/8"]}})";
    ServerProcess closed(elsewhere);
    // A stranger gets 404, the same status as for a route that does not exist; the game's own
    // routes stay open to it, as the last check shows.
    EXPECT_EQ(closed.Get("/healthz").status, 404);
    EXPECT_EQ(closed.Get("/metrics").status, 404);
    EXPECT_EQ(closed.Get("/?r=config/check&version=1").status, 200);
}

TEST_F(OperationsTest, SighupReopensTheAccessLogForRotation) {
    ServerProcess server;
    const auto log = server.dataDir() / "access.log";
    ASSERT_EQ(server.Get("/?r=config/check&version=1").status, 200);
    // The line of a request is written once its reply has gone: wait for it before the file moves.
    for (int i = 0; i < 100 && board_client::ReadText(log).find("config/check") == std::string::npos; ++i)
        std::this_thread::sleep_for(20ms);
    std::filesystem::rename(log, server.dataDir() / "access.log.1");
    ASSERT_EQ(::kill(server.pid(), SIGHUP), 0);
    for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_EQ(server.Get("/?r=lb/high").status, 200);
    std::this_thread::sleep_for(100ms);
    EXPECT_NE(board_client::ReadText(log).find("\"route\":\"lb/high\""), std::string::npos);
    EXPECT_EQ(board_client::ReadText(log).find("config/check"), std::string::npos);
    EXPECT_NE(board_client::ReadText(server.dataDir() / "access.log.1").find("config/check"), std::string::npos);
    EXPECT_EQ(server.Stop(), 0);
}

TEST_F(OperationsTest, ABackupOfALiveDatabaseRestoresTheAccounts) {
    ServerProcess server;
    std::vector<board_client::Account> accounts;
    for (int i = 0; i < 5; ++i) accounts.push_back(Create(server, "device-" + std::to_string(i)));
    test_support::TempFolder backups("floebolt-backups");
    const auto copy = backups / "floebolt.sqlite3";
    // Requests go on while the copy is made.
    std::atomic<bool> done{false};
    std::thread traffic([&] {
        while (!done.load()) server.Get("/?r=player/title&sekey=" + accounts[0].sekey + "&picversion=0&flagversion=0&configversion=1");
    });
    // The command is a second process that opens the database while the server is using it.
    const auto backup = RunServerCommand("backup " + copy.string() + " " + Options(server));
    done = true;
    // Joined before the first ASSERT: an ASSERT returns from the test, and destroying a thread
    // that is still joinable would terminate the whole program.
    traffic.join();
    ASSERT_EQ(backup.status, 0) << backup.output;
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // The copy holds the same player data as the original, so it must be readable by its owner
    // alone as well.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(Count(copy, "SELECT COUNT(*) FROM players"), 5);
    server::SqliteDatabase check(copy);
    auto integrity = check.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integrity.Step());
    EXPECT_EQ(integrity.Text(0), "ok");

    // The documented restore: the copy becomes the database of a (new) data folder.
    ServerProcess restored;
    // Started only to obtain a data folder, and stopped before its files are replaced beneath it.
    restored.Stop();
    // The write-ahead log and its index belong to the old database. Left beside the copy, they
    // could be taken for its own and damage it.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(restored.dataDir().string() + "/floebolt.sqlite3" + suffix);
    std::filesystem::copy_file(copy, restored.dataDir() / "floebolt.sqlite3");
    ServerProcess::Options same;
    // The folder still belongs to `restored`, which is declared earlier and so outlives the server
    // started on it here.
    same.extraArgs = {"--data-dir", restored.dataDir().string()};
    ServerProcess again(same);
    // The session key dates from before the backup, so a proper title shows that sessions were
    // copied along with players. The next line is needed because an empty text would pass this
    // one.
    EXPECT_NE(Title(again, accounts[4].sekey), "-1");
    EXPECT_FALSE(Title(again, accounts[4].sekey).empty());

    // Status 2 means the words do not form a command, here for want of a target file; status 1
    // means a valid command failed.
    EXPECT_EQ(RunServerCommand("backup " + Options(server)).status, 2);
    EXPECT_EQ(RunServerCommand("backup /no/such/folder/x.sqlite3 " + Options(server)).status, 1);
}

TEST_F(OperationsTest, TheAdminCommandLooksAfterOnePlayer) {
    ServerProcess::Options options;
    options.settingsPatch = R"({"accounts": {"passwordHashOps": 1, "passwordHashMemoryKiB": 8192}})";
    ServerProcess server(options);
    const auto a = Create(server, "device-a");
    const auto b = Create(server, "device-b");
    const std::string id = std::to_string(a.id);
    // Appends the options after the words, so every call acts on the database of the running
    // server.
    const auto admin = [&](const std::string& words, const std::string& input = "") {
        return RunServerCommand("admin " + words + " " + Options(server), input);
    };

    const auto found = admin("find " + id);
    EXPECT_EQ(found.status, 0) << found.output;
    EXPECT_NE(found.output.find("name=" + a.name), std::string::npos) << found.output;
    EXPECT_EQ(admin("find nobody-at-all").status, 1);

    EXPECT_EQ(admin("rename " + id + " Pete").status, 0);
    // Looks the new name up in another letter case. The space after the id keeps id 1 from
    // matching id 12.
    EXPECT_NE(admin("find pete").output.find("id=" + id + " "), std::string::npos);
    EXPECT_EQ(admin("rename " + std::to_string(b.id) + " PETE").status, 1);  // taken, in any letter case
    EXPECT_EQ(admin("rename " + id + " 'Tobble 0000009'").status, 1);         // the default form

    // A new password on standard input; the old sessions end and the new password logs in.
    EXPECT_EQ(admin("reset-password " + id, "Fresh-Password-1\n").status, 0);
    // The server is still running, so a reset made by another process must take effect there at
    // once.
    EXPECT_EQ(Title(server, a.sekey), "-1");
    // Error replies are negative numbers, so a body that does not start with a minus sign is a
    // successful login.
    const auto login = server.Get("/?r=player/login&name=Pete&password=Fresh-Password-1&udid=device-a");
    EXPECT_FALSE(login.body.starts_with("-")) << login.body;
    EXPECT_EQ(admin("reset-password " + id, "short\n").status, 1);

    // Off the boards: a best score and a total, then neither.
    const std::string database = (server.dataDir() / "floebolt.sqlite3").string();
    {
        // The rows are written directly instead of being earned by play. The block closes this
        // connection before the admin commands run.
        server::SqliteDatabase db(database);
        db.Exec("INSERT INTO board_best (player_id, score, end_time, updated_at) VALUES (" + id + ", 5000, 1, 1)");
        db.Exec("UPDATE players SET total_score = 9000 WHERE id = " + id);
    }
    EXPECT_EQ(admin("remove-score " + id + " best").status, 0);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM board_best"), 0);
    // Removing the best score must leave the total alone: it is still 9000 here and becomes 0 only
    // through the next command.
    EXPECT_EQ(Count(database, "SELECT total_score FROM players WHERE id = " + id), 9000);
    EXPECT_EQ(admin("remove-score " + id + " total").status, 0);
    EXPECT_EQ(Count(database, "SELECT total_score FROM players WHERE id = " + id), 0);
    EXPECT_EQ(admin("remove-score " + id + " some").status, 1);

    EXPECT_EQ(admin("delete " + id).status, 0);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM players WHERE id = " + id), 0);
    // Deleting a player must take the sessions along, or a key could outlive its account.
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM sessions WHERE player_id = " + id), 0);
    // The command is well formed but the player is gone, hence 1; the unknown word and the empty
    // command below give 2.
    EXPECT_EQ(admin("delete " + id).status, 1);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM players"), 1);  // the other player stays
    EXPECT_EQ(admin("undo " + id).status, 2);
    EXPECT_EQ(admin("").status, 2);
}

TEST_F(OperationsTest, PruningRemovesWhatOutlivedItsUseOnASchedule) {
    ServerProcess::Options options;
    // Pruning every second lets the test see the schedule itself at work; nothing here starts a
    // pass by hand.
    options.settingsPatch = R"({"operations": {"pruneEverySeconds": 1}})";
    ServerProcess server(options);
    const auto played = Create(server, "played");
    const auto idle = Create(server, "idle");
    const auto fresh = Create(server, "fresh");
    const std::string database = (server.dataDir() / "floebolt.sqlite3").string();
    // A moment 400 days ago, that is 34,560,000 seconds, meant to lie beyond every retention time
    // the test touches.
    const auto old = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch()).count() - 400LL * 86400);
    {
        server::SqliteDatabase db(database);
        // The second code was created at time 1 but expires far in the future, so its survival
        // shows that expiry decides and not age.
        db.Exec("INSERT INTO email_codes (email, purpose, code_hash, created_at, expires_at) VALUES "
                "('old@example.org', 0, 'x', " + old + ", " + old + "), ('new@example.org', 0, 'y', 1, 99999999999)");
        // name:old and name:paused were last updated at the same old time; only the pause that
        // still runs saves the second. name:new has no pause but a recent update time.
        db.Exec("INSERT INTO login_failures (subject, failures, locks, locked_until, updated_at) VALUES "
                "('name:old', 1, 0, 0, " + old + "), ('name:paused', 0, 1, 99999999999, " + old + "), ('name:new', 1, 0, 0, 99999999999)");
        // Two accounts made long ago: one played, one never; the fresh one was made just now.
        db.Exec("UPDATE players SET created_at = " + old + " WHERE id IN (" + std::to_string(played.id) + ", " + std::to_string(idle.id) + ")");
        // With equal creation and session times, the play count is what sets this account apart
        // from the idle one.
        db.Exec("UPDATE players SET play_count = 3 WHERE id = " + std::to_string(played.id));
        db.Exec("UPDATE sessions SET last_used_at = " + old + " WHERE player_id IN (" + std::to_string(played.id) + ", " + std::to_string(idle.id) + ")");
    }
    std::this_thread::sleep_for(2500ms);  // a pass or two
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM email_codes"), 1);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM login_failures WHERE subject IN ('name:paused', 'name:new')"), 2);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM login_failures WHERE subject = 'name:old'"), 0);
    // The idle account goes, while the played one of the same age stays and loses only its expired
    // session.
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM players WHERE id = " + std::to_string(idle.id)), 0);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM players WHERE id = " + std::to_string(played.id)), 1);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM players WHERE id = " + std::to_string(fresh.id)), 1);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM sessions WHERE player_id = " + std::to_string(played.id)), 0);  // expired
    // The fresh account was never played either, so being new is what protects it, and its session
    // must still work.
    EXPECT_EQ(Title(server, fresh.sekey).starts_with("-"), false);
    // The pass reports what it removed: one code, the expired one, with the other still in the
    // table.
    EXPECT_NE(server.errorOutput().find("pruned: 1 e-mail codes"), std::string::npos) << server.errorOutput();
}

}  // namespace

namespace {

// The operator's commands on a PostgreSQL database: admin works on the shared database while a server runs
// on it, and backup, which is SQLite's, points to pg_dump instead of copying nothing.
TEST(OperationsOnPostgres, AdminReachesTheSharedDatabaseAndBackupPointsToPgDump) {
    const board_client::Shared shared = board_client::SharedConfig(ServerProcess::DefaultConfig());
    const board_client::Client client(shared);
    ServerProcess::Options options;
    options.database = test_support::PostgresCluster::Shared().NewDatabase();
    const ServerProcess server(options);
    const auto account = board_client::ReadAccount(server.Get(client.CreateQuery("device-1")).body);
    ASSERT_TRUE(account);
    // The address goes in quotes: it holds "&".
    const std::string on = "'--database=" + server.database() + "' --config " + ServerProcess::DefaultConfig().string();
    const auto found = RunServerCommand("admin find " + std::to_string(account->id) + " " + on);
    EXPECT_EQ(found.status, 0) << found.output;
    EXPECT_NE(found.output.find("name=" + account->name), std::string::npos) << found.output;
    const auto renamed = RunServerCommand("admin rename " + std::to_string(account->id) + " Skipper " + on);
    EXPECT_EQ(renamed.status, 0) << renamed.output;
    EXPECT_EQ(server.Get("/?r=lb/high").status, 200);
    const auto backup = RunServerCommand("backup /tmp/never-written.sqlite3 " + on);
    EXPECT_EQ(backup.status, 1);
    EXPECT_NE(backup.output.find("pg_dump"), std::string::npos) << backup.output;
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.sqlite3"));
}

}  // namespace
