// Two server processes on one PostgreSQL database answer as one: the client alternates between them, and
// what one process was told (an account, a password, wrong guesses, a counted upload) holds on the other;
// one of them killed under load loses nothing it acknowledged while the other keeps serving.
#include <gtest/gtest.h>

#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/server/board_client.h"
#include "tests/support/mailed_code.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/server_process.h"

namespace {

using board_client::Account;
using board_client::Row;
using test_support::ServerProcess;

// Cheap hashing and small limits, the same on both processes (as an operator must set them).
constexpr const char* kSettings =
    R"({"accounts": {"passwordHashOps": 1, "passwordHashMemoryKiB": 8192, "loginFailureLimit": 3,
                     "loginLockSeconds": 60, "verifyResendSeconds": 0, "passwordHashesAtOnce": 16,
                     "passwordHashesWaiting": 16},
        "floods": {"accountsPerAddress": 1000}, "verifyRuns": false})";

ServerProcess::Options On(const std::string& database, int stopSignal = SIGTERM, const char* settings = kSettings) {
    ServerProcess::Options options;
    options.settingsPatch = settings;
    options.database = database;
    options.stopSignal = stopSignal;
    return options;
}

class ScaleOutTest : public ::testing::Test {
protected:
    ScaleOutTest()
        : database_(test_support::PostgresCluster::Shared().NewDatabase()),
          shared_(board_client::SharedConfig(ServerProcess::DefaultConfig())),
          client_(shared_) {}

    ServerProcess::Reply Call(const ServerProcess& server, std::string_view route,
                              std::vector<std::pair<std::string, std::string>> params) const {
        std::string query = "/?r=" + std::string(route);
        for (const auto& [name, value] : params) query += "&" + name + "=" + board_client::Encode(value);
        return server.Get(query);
    }

    // "good-password" through both processes: the code is asked for on `one`, confirmed and used on `two`.
    void GivePassword(const Account& a, const std::string& email, const ServerProcess& one, const ServerProcess& two) {
        ASSERT_EQ(Call(one, "player/email-verify", {{"email", email}, {"ischi", "0"}, {"isSet", "1"}, {"sekey", a.sekey}}).body,
                  "0");
        const std::string code = test_support::MailedCode(one.dataDir() / "outbox", email, 1);
        ASSERT_EQ(Call(two, "player/email-verify-confirm", {{"email", email}, {"password", code}}).body, "0");
        ASSERT_EQ(Call(two, "player/set-password",
                       {{"email", email}, {"password", "good-password"}, {"verify", code}, {"sekey", a.sekey}}).body,
                  "0");
    }

    std::string database_;
    board_client::Shared shared_;
    board_client::Client client_;
};

TEST_F(ScaleOutTest, TwoProcessesOnOneDatabaseAnswerAsOne) {
    const ServerProcess one(On(database_));
    const ServerProcess two(On(database_));

    // An account made on one process, given a password through both, logs in on the other.
    const auto account = board_client::ReadAccount(one.Get(client_.CreateQuery("device-1")).body);
    ASSERT_TRUE(account);
    GivePassword(*account, "ann@example.org", one, two);
    const auto login = [&](const ServerProcess& server, const char* password) {
        return Call(server, "player/login", {{"name", account->name}, {"password", password}, {"udid", "device-2"}}).body;
    };
    EXPECT_EQ(board_client::Split(login(two, "good-password"), '\n').size(), 5u);

    // A best uploaded through one is ranked by the other; the same upload replayed through the other
    // counts once.
    const Account other = *board_client::ReadAccount(two.Get(client_.CreateQuery("device-3")).body);
    const std::string query = board_client::Client::ResultQuery(
        account->sekey, 800, client_.RunText(account->id, 1700000000, 800), 800, client_.TotalText(account->id, 800),
        client_.SaveUpload(800, 1, 800));
    const auto first = one.Get(query);
    ASSERT_EQ(first.status, 200);
    // Counted unverified: these servers do not replay runs.
    EXPECT_EQ(board_client::Split(client_.Cipher().Decode(first.body, ""), '\r').back(), "3;1");
    const auto replayed = two.Get(query);
    EXPECT_EQ(board_client::Split(client_.Cipher().Decode(replayed.body, ""), '\r').back(), "2;2");
    two.Get(board_client::Client::ResultQuery(other.sekey, 300, client_.RunText(other.id, 1700000001, 300), 300,
                                              client_.TotalText(other.id, 300), client_.SaveUpload(300, 1, 300)));
    const auto ranked = board_client::ReadRows(
        client_.Cipher().Decode(two.Get(board_client::Client::RankQuery("player/high-rank", account->sekey)).body, ""));
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(ranked.back(), (Row{1, account->name, 800}));
    for (const ServerProcess* server : {&one, &two}) {
        EXPECT_EQ(board_client::ReadRows(server->Get("/?r=lb/total").body),
                  (std::vector<Row>{{1, account->name, 800}, {2, other.name, 300}}));
    }

    // Wrong passwords sent to one process pause the logins on the other too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login(one, "wrong-password"), "-1");
    EXPECT_EQ(login(two, "good-password"), "-2");
    EXPECT_EQ(login(one, "good-password"), "-2");
}

TEST_F(ScaleOutTest, GuessesSentToBothProcessesAtOnceCountEveryOne) {
    const ServerProcess one(On(database_));
    const ServerProcess two(On(database_));
    const auto account = board_client::ReadAccount(one.Get(client_.CreateQuery("device-1")).body);
    ASSERT_TRUE(account);
    GivePassword(*account, "bob@example.org", one, two);

    // Twelve wrong guesses at once, half to each process: with a limit of 3 only three are answered as
    // wrong, the rest as paused, however they interleave.
    std::atomic<int> wrong{0}, paused{0};
    std::vector<std::thread> guesses;
    for (int i = 0; i < 12; ++i) {
        guesses.emplace_back([&, i] {
            const auto reply = Call(i % 2 ? two : one, "player/login",
                                    {{"name", account->name}, {"password", "wrong-" + std::to_string(i)}, {"udid", "d"}});
            (reply.body == "-1" ? wrong : paused) += reply.body == "-1" || reply.body == "-2";
        });
    }
    for (auto& t : guesses) t.join();
    EXPECT_EQ(wrong.load(), 3);
    EXPECT_EQ(paused.load(), 9);
}

TEST_F(ScaleOutTest, CodeRequestsAtOnceToBothProcessesSendOneCode) {
    // The resend wait as shipped; the flood limits high enough not to be what refuses.
    constexpr const char* kResendWait =
        R"({"accounts": {"verifyResendSeconds": 60}, "floods": {"mailsPerAddress": 1000, "mailsPerTarget": 1000}})";
    const ServerProcess one(On(database_, SIGTERM, kResendWait));
    const ServerProcess two(On(database_, SIGTERM, kResendWait));
    const auto account = board_client::ReadAccount(one.Get(client_.CreateQuery("device-1")).body);
    ASSERT_TRUE(account);

    // Twenty requests at once, half to each process, the address in several letter cases.
    std::atomic<int> sent{0}, tooSoon{0};
    std::vector<std::thread> requests;
    for (int i = 0; i < 20; ++i) {
        requests.emplace_back([&, i] {
            const auto reply = Call(i % 2 ? two : one, "player/email-verify",
                                    {{"email", i % 3 ? "cat@example.org" : "CAT@example.org"},
                                     {"ischi", "0"}, {"isSet", "1"}, {"sekey", account->sekey}});
            if (reply.body == "0") ++sent;
            if (reply.body == "-3") ++tooSoon;
        });
    }
    for (auto& t : requests) t.join();
    EXPECT_EQ(sent.load(), 1);
    EXPECT_EQ(tooSoon.load(), 19);
    // One mail between both outboxes, once the couriers have written what they were given.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int mails = 0;
    for (const ServerProcess* server : {&one, &two}) {
        const auto outbox = server->dataDir() / "outbox";
        if (!std::filesystem::exists(outbox)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(outbox)) mails += entry.path().extension() == ".eml";
    }
    EXPECT_EQ(mails, 1);
}

TEST_F(ScaleOutTest, TheFloodLimitsCountAcrossProcesses) {
    constexpr const char* kThreeAccounts = R"({"floods": {"accountsPerAddress": 3}})";
    const ServerProcess one(On(database_, SIGTERM, kThreeAccounts));
    const ServerProcess two(On(database_, SIGTERM, kThreeAccounts));
    const auto made = [&](const ServerProcess& server, int device) {
        return board_client::ReadAccount(server.Get(client_.CreateQuery("device-" + std::to_string(device))).body)
            .has_value();
    };
    EXPECT_TRUE(made(one, 1));
    EXPECT_TRUE(made(two, 2));
    EXPECT_TRUE(made(one, 3));
    EXPECT_FALSE(made(two, 4));  // the fourth from this address, wherever it goes
    EXPECT_FALSE(made(one, 5));
}

// Clients upload totals, alternating between the two processes; one is killed with SIGKILL mid-way and the
// clients carry on with the other. Every increment acknowledged by either is counted, nothing beyond what
// was sent, and the survivor answered uploads after the kill.
TEST_F(ScaleOutTest, KillingOneOfTwoUnderLoadLosesNothingAcknowledged) {
    constexpr int kPlayers = 20;
    constexpr int kClients = 8;
    constexpr int kAckedBeforeKill = 300;
    constexpr int kAckedAfterKill = 300;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);

    auto victim = std::make_unique<ServerProcess>(On(database_, SIGKILL));
    const ServerProcess survivor(On(database_));
    std::vector<Account> players;
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(*board_client::ReadAccount(survivor.Get(client_.CreateQuery("kill-" + std::to_string(i))).body));

    std::mutex mutex;
    std::map<std::string, std::uint64_t> acked, sent;
    std::atomic<int> answered{0}, answeredAfterKill{0};
    std::atomic<bool> killed{false};
    const std::array<std::pair<std::string, int>, 2> servers = {
        std::pair{victim->host(), victim->port()}, std::pair{survivor.host(), survivor.port()}};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            std::map<std::int64_t, std::uint64_t> sequences;
            const std::string device = "client-" + std::to_string(c);
            for (int n = 0; answeredAfterKill < kAckedAfterKill && std::chrono::steady_clock::now() < deadline; ++n) {
                const auto& p = players[static_cast<std::size_t>((c * 7 + n) % kPlayers)];
                const std::uint64_t gain = 1 + static_cast<std::uint64_t>(c * 1000 + n % 997);
                const std::string query = board_client::Client::ResultQuery(
                    p.sekey, 0, "", gain, client_.TotalTextAt(p.id, gain, sequences[p.id] += gain, device),
                    client_.SaveUpload(gain, n + 1, 0));
                {
                    std::lock_guard lock(mutex);
                    sent[p.name] += gain;
                }
                const auto& [host, port] = servers[static_cast<std::size_t>(n % 2)];
                httplib::Client http(host, port);
                http.set_connection_timeout(1, 0);
                http.set_read_timeout(5, 0);
                const auto reply = http.Get(query.c_str());
                if (!reply) continue;  // the killed process: the next upload goes to the other
                const auto blocks = board_client::Split(client_.Cipher().Decode(reply->body, ""), '\r');
                if (reply->status == 200 && blocks.size() == 6 && blocks[5] == "0;1") {
                    std::lock_guard lock(mutex);
                    acked[p.name] += gain;
                    ++answered;
                    if (killed) ++answeredAfterKill;
                }
            }
        });
    }
    while (answered < kAckedBeforeKill && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    victim->Stop();  // SIGKILL, with uploads in flight
    killed = true;
    for (auto& t : clients) t.join();
    EXPECT_GE(answeredAfterKill.load(), kAckedAfterKill);

    std::map<std::string, std::uint64_t> stored;
    for (const auto& row : board_client::ReadRows(survivor.Get("/?r=lb/total").body)) stored[row.name] = row.score;
    for (const auto& p : players) {
        SCOPED_TRACE(p.name);
        EXPECT_GE(stored[p.name], acked[p.name]);
        EXPECT_LE(stored[p.name], sent[p.name]);
        EXPECT_GT(acked[p.name], 0u);
    }
}

}  // namespace
