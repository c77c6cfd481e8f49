// Result uploads survive a server killed without warning: several clients upload totals while the server is
// killed with SIGKILL; after a restart on the same store every acknowledged increment is counted, and
// nothing is counted that was never sent.
#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "tests/server/board_client.h"
#include "tests/support/server_process.h"

namespace {

constexpr int kPlayers = 40;
constexpr int kClients = 8;
constexpr int kAckedBeforeKill = 400;  // the kill comes once this many uploads were answered
constexpr auto kTimeLimit = std::chrono::seconds(60);

TEST(BoardCrashTest, NothingAcknowledgedIsLostWhenTheServerIsKilled) {
    const board_client::Shared shared = board_client::SharedConfig(test_support::ServerProcess::DefaultConfig());
    const board_client::Client client(shared);
    test_support::ServerProcess::Options options;
    options.stopSignal = SIGKILL;
    auto server = std::make_unique<test_support::ServerProcess>(options);
    const std::filesystem::path data = server->dataDir();

    std::vector<board_client::Account> players;
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(*board_client::ReadAccount(server->Get(client.CreateQuery("crash-" + std::to_string(i))).body));

    // Per player: the increments answered, and those sent at all (answered or not).
    std::mutex mutex;
    std::map<std::string, std::uint64_t> acked, sent;
    std::atomic<int> answered{0};
    std::atomic<bool> stop{false};
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client http(server->host(), server->port());
            http.set_connection_timeout(1, 0);
            http.set_read_timeout(5, 0);
            std::map<std::int64_t, std::uint64_t> sequences;  // this client's running total of each player
            const std::string device = "client-" + std::to_string(c);
            for (int n = 0; !stop && std::chrono::steady_clock::now() < deadline; ++n) {
                const auto& p = players[static_cast<std::size_t>((c * 7 + n) % kPlayers)];
                const std::uint64_t gain = 1 + static_cast<std::uint64_t>(c * 1000 + n % 997);
                const std::string query = board_client::Client::ResultQuery(
                    p.sekey, 0, "", gain, client.TotalTextAt(p.id, gain, sequences[p.id] += gain, device),
                    client.SaveUpload(gain, n + 1, 0));
                {
                    std::lock_guard lock(mutex);
                    sent[p.name] += gain;
                }
                const auto reply = http.Get(query.c_str());
                if (!reply) {
                    if (answered >= kAckedBeforeKill) return;  // the server is gone
                    continue;
                }
                const auto blocks = board_client::Split(client.Cipher().Decode(reply->body, ""), '\r');
                if (reply->status == 200 && blocks.size() == 6 && blocks[5] == "0;1") {
                    std::lock_guard lock(mutex);
                    acked[p.name] += gain;
                    ++answered;
                }
            }
        });
    }
    while (answered < kAckedBeforeKill && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server->Stop();  // SIGKILL, with uploads in flight
    stop = true;
    for (auto& t : clients) t.join();
    ASSERT_GE(answered.load(), kAckedBeforeKill);

    test_support::ServerProcess::Options again;
    again.extraArgs = {"--data-dir", data.string()};
    again.database = server->database();
    test_support::ServerProcess restarted(again);
    const auto rows = board_client::ReadRows(restarted.Get("/?r=lb/total").body);
    std::map<std::string, std::uint64_t> stored;
    for (const auto& row : rows) stored[row.name] = row.score;
    std::uint64_t ackedTotal = 0;
    for (const auto& p : players) {
        SCOPED_TRACE(p.name);
        EXPECT_GE(stored[p.name], acked[p.name]);
        EXPECT_LE(stored[p.name], sent[p.name]);
        ackedTotal += acked[p.name];
    }
    EXPECT_GT(ackedTotal, 0u);
}

}  // namespace
