// The server's command line and configuration, and the store's migrations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "server/server_config.h"
#include "server/store/migrations.h"
#include "server/store/postgres_store.h"
#include "server/store/sqlite_database.h"
#include "server/store/sqlite_store.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

// Takes a vector so that a test can write its arguments as a braced list. The elements are views,
// so the strings they point into have to outlive the call.
server::CommandLineResult Parse(std::vector<std::string_view> args) { return server::ParseCommandLine(args); }

TEST(ServerCommandLine, OptionsOverrideTheConfigAndDefaultsFollowTheDataFolder) {
    const std::string config = test_support::ServerProcess::DefaultConfig().string();
    // Gives one option in the "--host=value" form and the others as two arguments, so both
    // spellings are covered. Port 0 has to be accepted, while -1 and 70000 are refused in the next
    // test.
    const auto parsed = Parse({"--config", config, "--host=0.0.0.0", "--port", "0", "--data-dir", "/tmp/fb-data"});
    ASSERT_EQ(parsed.action, server::CommandLineResult::Action::Run) << parsed.message;
    EXPECT_EQ(parsed.config.host, "0.0.0.0");
    EXPECT_EQ(parsed.config.port, 0);
    // Neither this path nor the two after it is on the command line. They are expected under the
    // folder given with --data-dir: "/tmp/fb-data" gives "/tmp/fb-data/tables".
    EXPECT_EQ(parsed.config.tablesDir, std::filesystem::path("/tmp/fb-data/tables"));
    EXPECT_EQ(parsed.config.accessLog, std::filesystem::path("/tmp/fb-data/access.log"));
    EXPECT_EQ(parsed.config.databasePath(), std::filesystem::path("/tmp/fb-data/floebolt.sqlite3"));
    EXPECT_FALSE(parsed.config.developerRoutes);
    // Compares only the length, so the test holds for whichever 16-character passphrase the shared
    // config carries.
    EXPECT_EQ(parsed.config.cipher.passphrase.size(), 16u);

    // No --config is given here, so help has to be answered before a config is demanded.
    EXPECT_EQ(Parse({"--help"}).action, server::CommandLineResult::Action::Help);
    EXPECT_NE(Parse({"--help"}).message.find("--tables-dir"), std::string::npos);
}

TEST(ServerCommandLine, BadOptionsAndConfigsAreClearErrors) {
    test_support::TempFolder folder;
    const auto write = [&](std::string_view name, std::string_view text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the parser.
        std::ofstream(folder / name) << text;
        return (folder / name).string();
    };
    // Has a three-character passphrase but two different keys. The file "same.json" below turns
    // this round, with 16 characters and equal keys, so each file tests its own rule.
    const std::string weak = write("weak.json", R"({"cipherPassphrase": "abc", "cipherMarker": "Qz", "saveDataKey": "abcd", "flagDataKey": "wxyz"})");
    const std::string typed = write("typed.json", R"({"port": "eighty"})");
    const std::string same = write("same.json", R"({"cipherPassphrase": "Test1234Abcd5678", "cipherMarker": "Qz", "saveDataKey": "abcd", "flagDataKey": "abcd"})");
    const std::string good = test_support::ServerProcess::DefaultConfig().string();
    // The shared settings with one limit out of range.
    const auto withLimit = [&](std::string_view name, const char* section, const char* key, int value) {
        // Starts from the complete working config and changes one key, so a refusal comes from
        // that value and not from some other setting being absent.
        nlohmann::json json = nlohmann::json::parse(std::ifstream(good));
        json[section][key] = value;
        return write(name, json.dump());
    };
    const std::string noFriends = withLimit("no-friends.json", "friends", "maxFriends", 0);
    const std::string tooManyFriends = withLimit("many-friends.json", "friends", "maxFriends", 251);
    const std::string shortRequests = withLimit("short-requests.json", "operations", "friendRequestDays", 7);
    // The replay settings sit at the top level.
    const auto withReplay = [&](std::string_view name, const char* key, nlohmann::json value) {
        nlohmann::json json = nlohmann::json::parse(std::ifstream(good));
        // The value is a json and not an int, so a case can have the wrong type as well as a
        // number out of range: "content" where a list belongs, "yes" where a boolean does.
        json[key] = std::move(value);
        return write(name, json.dump());
    };
    const std::string tinyLog = withReplay("tiny-log.json", "replayMaxBytes", 100);
    // 8 << 20 is 8,388,608 bytes.
    const std::string hugeLog = withReplay("huge-log.json", "replayMaxBytes", 8 << 20);  // beyond the body limit
    const std::string noTime = withReplay("no-time.json", "replayTimeoutMs", 0);
    const std::string minusWorkers = withReplay("minus-workers.json", "replayWorkers", -1);
    const std::string oneFolder = withReplay("one-folder.json", "replayContent", "content");  // not a list
    const std::string wordyVerify = withReplay("wordy-verify.json", "verifyRuns", "yes");
    // The cases hold views into the strings above, so those strings must stay named variables that
    // live until the loop ends. Cases that pass the good config are wrong in their other option
    // alone.
    const std::vector<std::vector<std::string_view>> cases = {
        {"--config", noFriends}, {"--config", tooManyFriends}, {"--config", shortRequests},
        {"--bogus"}, {"--port"}, {"--port", "x", "--config", good}, {"--port", "70000", "--config", good},
        {"--port=-1", "--config", good}, {"--config", "/no/such/file.json"}, {"--config", weak}, {"--config", typed},
        {"--config", same}, {"--host="}, {"positional"}, {"--database", "/var/lib/floebolt.db", "--config", good},
        {"--database="}, {"--config", tinyLog}, {"--config", hugeLog}, {"--config", noTime},
        {"--config", minusWorkers}, {"--config", oneFolder}, {"--config", wordyVerify},
    };
    for (const auto& args : cases) {
        const auto parsed = Parse(args);
        EXPECT_EQ(parsed.action, server::CommandLineResult::Action::Error) << args[0];
        EXPECT_FALSE(parsed.message.empty());
    }
}

TEST(ServerCommandLine, TheProgramPrintsHelpAndRefusesBadLines) {
    const auto run = [](const std::string& args) {
        // popen hands the line to a shell and reads standard output only. The redirection adds
        // standard error, so an error message is caught whichever stream it is written to.
        const std::string command = test_support::ServerProcess::Binary().string() + " " + args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::string out;
        std::array<char, 512> buffer{};
        // Reads until fread returns 0, before pclose closes the pipe, so that output longer than
        // the 512-byte buffer arrives whole.
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        // pclose returns a wait status, not the exit code itself. A program ended by a signal
        // gives -1, which matches neither 0 nor 2.
        return std::pair{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    };
    const auto [helpStatus, help] = run("--help");
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("usage: floebolt-server"), std::string::npos);
    const auto [badStatus, bad] = run("--port nope");
    EXPECT_EQ(badStatus, 2);
    EXPECT_NE(bad.find("--port"), std::string::npos);
}

class MigrationsTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return folder_ / "store.sqlite3"; }
    test_support::TempFolder folder_;
};

TEST_F(MigrationsTest, AppliesEachMigrationOnceAndKeepsTheVersionAcrossReopens) {
    {
        // The block closes this store before the file is opened again, so the second store has to
        // find the version in the file.
        server::SqliteStore store(File());
        EXPECT_EQ(store.schemaVersion(), static_cast<int>(server::SchemaMigrations().size()));
        EXPECT_FALSE(store.ServerInfo("created_at").empty());
        EXPECT_EQ(store.ServerInfo("absent"), "");
    }
    server::SqliteStore again(File());
    EXPECT_EQ(again.schemaVersion(), static_cast<int>(server::SchemaMigrations().size()));
    server::SqliteDatabase db(File());
    auto rows = db.Prepare("SELECT COUNT(*) FROM server_info WHERE key = 'created_at'");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 1);  // migration 1 ran once
}

TEST_F(MigrationsTest, AFailingMigrationLeavesTheVersionBeforeItAndLaterOnesApplyAfterAFix) {
    server::SqliteDatabase db(File());
    // The first statement of migration 2 is valid and the second fails. Table b therefore exists
    // for a moment, and its absence afterwards shows that the whole migration was undone, not just
    // the failing statement.
    const server::Migration broken[] = {
        {1, "CREATE TABLE a (x INTEGER);"},
        {2, "CREATE TABLE b (y INTEGER); INSERT INTO no_such_table VALUES (1);"},
    };
    EXPECT_THROW(server::ApplyMigrations(db, broken), server::SqliteError);
    auto tableB = db.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE name = 'b'");
    ASSERT_TRUE(tableB.Step());
    EXPECT_EQ(tableB.Int(0), 0);  // rolled back whole
    const server::Migration fixed[] = {
        {1, "CREATE TABLE a (x INTEGER);"},
        {2, "CREATE TABLE b (y INTEGER);"},
    };
    // Creating table a a second time would fail, so reaching 2 also shows that migration 1 was
    // recorded and skipped.
    EXPECT_EQ(server::ApplyMigrations(db, fixed), 2);
}

TEST_F(MigrationsTest, ADatabaseNewerThanTheServerIsRefused) {
    {
        server::SqliteDatabase db(File());
        // The statements change nothing, so the recorded version alone decides: 3 in the file
        // against a list that ends at 1.
        const server::Migration future[] = {{1, "SELECT 1;"}, {2, "SELECT 1;"}, {3, "SELECT 1;"}};
        ASSERT_EQ(server::ApplyMigrations(db, future), 3);
    }
    server::SqliteDatabase db(File());
    const server::Migration older[] = {{1, "SELECT 1;"}};
    EXPECT_THROW(server::ApplyMigrations(db, older), server::SqliteError);
}

// On PostgreSQL too: the history applies once (two servers starting together take turns), and a database
// migrated by a newer server stops the start with the versions in the message.
TEST(PostgresMigrations, ApplyOnceAndRefuseANewerDatabase) {
    const std::string database = test_support::PostgresCluster::Shared().NewDatabase();
    const int current = server::SchemaMigrations().back().version;
    {
        test_support::ServerProcess::Options options;
        options.database = database;
        test_support::ServerProcess one(options), two(options);
        EXPECT_EQ(one.Get("/?r=config/check&version=0").status, 200);
        EXPECT_EQ(two.Get("/?r=config/check&version=0").status, 200);
    }
    EXPECT_EQ(server::PostgresStore(database, 1).schemaVersion(), current);
    server::PostgresConnection db(database);
    // Int(0, 0) reads the row count. It equals the last version only while migrations are numbered
    // from 1 without gaps, and a migration recorded twice would make it larger.
    EXPECT_EQ(db.Query("SELECT COUNT(*), MAX(version) FROM schema_migrations").Int(0, 0), current);
    // Stands in for a newer server by recording one version more than this build knows.
    db.Run("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, 0)", server::PostgresParams().Add(current + 1));
    // A plain try block, because the message has to be examined too. The failure line is reached
    // only if the constructor does not throw.
    try {
        server::PostgresStore store(database, 1);
        ADD_FAILURE() << "a newer database was opened";
    } catch (const server::PostgresError& e) {
        EXPECT_NE(std::string(e.what()).find("schema version " + std::to_string(current + 1) + ", newer than this server"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(MigrationsTest, ValuesReachSqlOnlyAsBoundParameters) {
    server::SqliteDatabase db(File());
    db.Exec("CREATE TABLE t (v TEXT)");
    // Pasted into the INSERT, the quote would end the literal, the DROP would run as its own
    // statement and the dashes would comment out the rest. As a bound value it has to come back
    // unchanged.
    const std::string hostile = "x'); DROP TABLE t; --";
    db.Prepare("INSERT INTO t (v) VALUES (?1)").Bind(1, hostile).Run();
    auto rows = db.Prepare("SELECT v FROM t");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Text(0), hostile);
}

}  // namespace

TEST(ServerConfigReplay, TheReplaySettingsAreReadWithTheirDefaults) {
    server::ServerConfig config;
    EXPECT_TRUE(config.replay.verifyRuns);
    EXPECT_FALSE(config.replay.listUnverifiedBests);
    EXPECT_EQ(config.replay.maxBytes, 262144);
    EXPECT_EQ(config.replay.maxFrames, 108000);
    // A false result means the JSON was accepted. Each value differs from the defaults checked
    // above where there is one, so a key that was not read would show. A queue of 0 is valid,
    // unlike a timeout of 0 on the command line.
    ASSERT_FALSE(server::ApplyConfigJson(config, R"({"verifyRuns": false, "listUnverifiedBests": true,
        "replayProgram": "/opt/fb/replay", "replayContent": ["/a", "/b"], "replayWorkers": 3, "replayMaxBytes": 4096,
        "replayMaxFrames": 600, "replayTimeoutMs": 500, "replayQueue": 0})", "test"));
    EXPECT_FALSE(config.replay.verifyRuns);
    EXPECT_TRUE(config.replay.listUnverifiedBests);
    EXPECT_EQ(config.replay.program, "/opt/fb/replay");
    EXPECT_EQ(config.replay.content, (std::vector<std::filesystem::path>{"/a", "/b"}));
    EXPECT_EQ(config.replay.workers, 3);
    EXPECT_EQ(config.replay.maxBytes, 4096);
    EXPECT_EQ(config.replay.maxFrames, 600);
    EXPECT_EQ(config.replay.timeoutMs, 500);
    EXPECT_EQ(config.replay.queue, 0);
}
