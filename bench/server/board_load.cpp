// Load on the board routes of a real floebolt-server on loopback: a few thousand accounts, then clients send "player/result" uploads and "player/high-rank" fetches, and, for comparison, the developer
// echo route, which does no storage work. Prints requests per second and latency percentiles per route and
// the ratio of each board route's rate to the echo's (the figure to watch). Bounded in count and time.
//
// `--seeded N` first writes N more accounts with scores on both boards straight into the server's database
// (SQLite or PostgreSQL) in one transaction (the same triggers keep the rank counts), so the ranks are
// measured on a big board.
// `--postgresql 1` runs the servers on a throwaway PostgreSQL cluster (durable: fsync on) instead of SQLite,
// and `--processes N` starts N server processes on that one database; the clients take turns among them,
// as behind a load balancer.
//
//   board_load [--accounts N] [--seeded N] [--requests N] [--clients N] [--seconds S] [--postgresql 1]
//              [--processes N]
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "server/replay/replay_farm.h"
#include "server/store/migrations.h"
#include "server/store/postgres_database.h"
#include "server/store/sqlite_database.h"
#include "tests/server/board_client.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/run_program.h"
#include "tests/support/server_process.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Settings {
    int accounts = 3000;
    int seeded = 0;
    int requests = 20000;  // per route
    int clients = 16;
    double seconds = 20;   // per route, at most
    bool postgres = false;
    int processes = 1;     // on one PostgreSQL database
    // -1: uploads carry no recording (as before verification); 0: they carry one and the server does not
    // replay it; 1: the server replays it (floebolt-replay when built, else the tests' stand-in worker).
    int verify = -1;
};

// What replays the uploads' recordings with --verify 1, and the content version the recordings name.
struct Replayer {
    std::filesystem::path program;
    std::filesystem::path content;
    std::string version;
    std::string name;
};

std::optional<Replayer> FindReplayer(const std::filesystem::path& scratch) {
    Replayer r;
    r.program = test_support::ServerProcess::ReplayBinary();
    r.content = FLOEBOLT_SOURCE_CONTENT_DIR;
    r.name = "floebolt-replay";
    if (!std::filesystem::exists(r.program)) {
        r.program = FLOEBOLT_FAKE_REPLAY_WORKER;
        r.content = scratch;
        r.name = "the stand-in worker";
    }
    if (auto error = server::ReplayFarm::AskVersion(r.program, r.content, r.version)) {
        std::fprintf(stderr, "board_load: %s\n", error->c_str());
        return std::nullopt;
    }
    return r;
}

// A bot run of the real game, recorded: what its run text signs and its recording.
struct BotRun {
    std::uint64_t score = 0;
    std::string pickups;   // "fish,big fish,bonus,snow" of the run text
    std::string distance;
    std::string recording;
};

// 30 seconds of the bot on seed 7 (`floebolt --headless --autoplay --record`); none without the game.
std::optional<BotRun> RecordBotRun(const std::filesystem::path& folder) {
    if (!std::filesystem::exists(FLOEBOLT_BINARY)) return std::nullopt;
    std::filesystem::create_directories(folder);
    const auto file = folder / "bot-run.txt", out = folder / "bot-run.out";
    std::vector<std::string> args = {FLOEBOLT_BINARY, "--headless", "--autoplay", "--seed", "7", "--frames", "1800",
                                     "--record", file.string(), "--data-dir", (folder / "data").string()};
    if (test_support::RunProgram(args, out) != 0) return std::nullopt;
    std::map<std::string, std::string> summary;
    std::istringstream words(board_client::ReadText(out));
    for (std::string word; words >> word;)
        if (const auto eq = word.find('='); eq != std::string::npos) summary[word.substr(0, eq)] = word.substr(eq + 1);
    for (const char* key : {"score", "fish", "big_fish", "bonus_items", "snow", "distance"})
        if (!summary.contains(key)) return std::nullopt;
    BotRun run;
    run.score = std::stoull(summary["score"]);
    run.pickups = summary["fish"] + "," + summary["big_fish"] + "," + summary["bonus_items"] + "," + summary["snow"];
    run.distance = summary["distance"];
    run.recording = board_client::ReadText(file);
    return run;
}

// A recording that claims the upload's score (the run text's fish are 0).
std::string RecordingOf(std::uint64_t score, const std::string& content, int seed) {
    return "# floebolt run recording\nseed " + std::to_string(seed) + "\ncontent " + content +
           "\nstart 60\nframes 600\nend obstacle\nscore " + std::to_string(score) +
           "\nfish 0\n120 0 320 360 began\n121 0 320 360 ended\n";
}

using Servers = std::vector<std::unique_ptr<test_support::ServerProcess>>;

struct Outcome {
    double perSecond = 0;
    double p50 = 0, p90 = 0, p99 = 0, max = 0;  // milliseconds
    int done = 0, failed = 0;
};

// An error reply "-N"; a ciphered reply may begin with "-" too (Base64 with "-" for "+").
bool Refusal(const std::string& body) {
    return body.size() > 1 && body.size() < 8 && body[0] == '-' &&
           body.find_first_not_of("0123456789", 1) == std::string::npos;
}

// `clients` threads send `request(i)` until the count or the time is up.
// Client c talks to server c % the number of servers.
Outcome Drive(const Servers& servers, const Settings& s, bool keepAlive,
              const std::function<std::string(int)>& request) {
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(s.requests));
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration<double>(s.seconds);
    std::vector<std::thread> threads;
    for (int c = 0; c < s.clients; ++c) {
        threads.emplace_back([&, c] {
            const auto& server = *servers[static_cast<std::size_t>(c) % servers.size()];
            httplib::Client http(server.host(), server.port());
            // Kept alive, or a connection per request (as a client behind a proxy that closes them).
            http.set_keep_alive(keepAlive);
            http.set_read_timeout(10, 0);
            std::vector<double> mine;
            for (int i = next++; i < s.requests && Clock::now() < deadline; i = next++) {
                const std::string query = request(i);
                const auto begin = Clock::now();
                const auto reply = http.Get(query.c_str());
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
                if (!reply || reply->status != 200 || Refusal(reply->body)) {
                    if (failed++ == 0)
                        std::fprintf(stderr, "first failure: %s -> %s\n", query.substr(0, 40).c_str(),
                                     reply ? (std::to_string(reply->status) + " " + reply->body.substr(0, 40)).c_str()
                                           : httplib::to_string(reply.error()).c_str());
                }
                mine.push_back(ms);
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Outcome out;
    out.done = static_cast<int>(latencies.size());
    out.failed = failed;
    out.perSecond = out.done / elapsed;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * latencies.size()))];
    };
    out.p50 = at(0.50);
    out.p90 = at(0.90);
    out.p99 = at(0.99);
    out.max = latencies.empty() ? 0 : latencies.back();
    return out;
}

// Accounts beside the server's own, in one transaction on a connection of our own: scores with many ties
// on the best board (a few hundred thousand values) and spread wide on the totals.
void Seed(const std::filesystem::path& database, int count) {
    const auto start = Clock::now();
    server::SqliteDatabase db(database);
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    db.Exec("BEGIN IMMEDIATE");
    auto player = db.Prepare("INSERT INTO players (udid, friend_code, total_score, created_at, updated_at) "
                             "VALUES ('seeded', ?1, ?2, 1, 1)");
    auto best = db.Prepare("INSERT INTO board_best (player_id, score, end_time, updated_at) VALUES (?1, ?2, 1, 1)");
    for (int i = 0; i < count; ++i) {
        player.Bind(1, "seed-" + std::to_string(i)).Bind(2, static_cast<std::int64_t>(next() % 50000000));
        player.Run();
        player.Reset();
        best.Bind(1, static_cast<std::int64_t>(sqlite3_last_insert_rowid(db.handle())))
            .Bind(2, static_cast<std::int64_t>(1 + next() % 300000));
        best.Run();
        best.Reset();
    }
    db.Exec("COMMIT");
    std::printf("seeded %d accounts in %.1f s\n", count, std::chrono::duration<double>(Clock::now() - start).count());
}

// The same on PostgreSQL, in one transaction of set-wise statements run inside the database: the rows are
// written with the triggers off, then the rank count trees are filled from every scored row at once, as
// the migration that made them fills them (a trigger call a row would take tens of minutes for a million).
void SeedPostgres(const std::string& database, int count) {
    const auto start = Clock::now();
    server::PostgresConnection db(database);
    db.Exec("BEGIN; SET LOCAL session_replication_role = replica; SELECT setseed(0.25)");
    db.Run("INSERT INTO players (udid, friend_code, total_score, created_at, updated_at) "
           "SELECT 'seeded', 'seed-' || n, floor(random() * 50000000)::bigint, 1, 1 FROM generate_series(0, $1::integer - 1) n",
           server::PostgresParams().Add(count));
    db.Run("INSERT INTO board_best (player_id, score, end_time, updated_at) "
           "SELECT id, 1 + floor(random() * 300000)::bigint, 1, 1 FROM players WHERE udid = 'seeded'");
    db.Exec("DELETE FROM board_rank_counts; DELETE FROM board_rank_ties");
    db.Exec(server::PostgresRankFill());
    db.Exec("COMMIT; ANALYZE");
    std::printf("seeded %d accounts in %.1f s\n", count, std::chrono::duration<double>(Clock::now() - start).count());
}

void Print(const char* route, const char* mode, const Outcome& o, double baseline) {
    std::printf("%-18s %-10s %8d req %6d failed %10.0f req/s   p50 %7.2f ms  p90 %7.2f ms  p99 %7.2f ms  max %7.2f ms",
                route, mode, o.done, o.failed, o.perSecond, o.p50, o.p90, o.p99, o.max);
    if (baseline > 0) std::printf("   ratio to echo %.3f", o.perSecond / baseline);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const double value = std::atof(argv[i + 1]);
        if (name == "--accounts") s.accounts = static_cast<int>(value);
        else if (name == "--seeded") s.seeded = static_cast<int>(value);
        else if (name == "--requests") s.requests = static_cast<int>(value);
        else if (name == "--clients") s.clients = static_cast<int>(value);
        else if (name == "--seconds") s.seconds = value;
        else if (name == "--postgresql") s.postgres = value != 0;
        else if (name == "--processes") s.processes = static_cast<int>(value);
        else if (name == "--verify") s.verify = static_cast<int>(value);
        else {
            std::fprintf(stderr, "usage: board_load [--accounts N] [--seeded N] [--requests N] [--clients N] [--seconds S] "
                                 "[--postgresql 1] [--processes N] [--verify 0|1]\n");
            return 2;
        }
    }
    if (s.processes < 1 || (s.processes > 1 && !s.postgres)) {
        std::fprintf(stderr, "board_load: several processes need --postgresql 1\n");
        return 2;
    }

    test_support::ServerProcess::Options options;
    options.developerRoutes = true;  // the echo route is the baseline
    // Every account comes from loopback; a PostgreSQL connection for each worker thread.
    std::string replay;
    std::optional<Replayer> replayer;
    if (s.verify == 1) {
        replayer = FindReplayer(std::filesystem::temp_directory_path());
        if (!replayer) return 1;
        replay = R"(, "verifyRuns": true, "replayProgram": ")" + replayer->program.string() + R"(", "replayContent": [")" +
                 replayer->content.string() + R"("])";
    } else if (s.verify == 0) {
        replay = R"(, "verifyRuns": false)";
    }
    options.settingsPatch = R"({"databaseConnections": 8, "floods": {"accountsPerAddress": )" +
                            std::to_string(s.accounts + 100) + "}" + replay + "}";
    if (s.postgres) options.database = test_support::PostgresCluster::Shared(true).NewDatabase();
    Servers servers;
    for (int i = 0; i < s.processes; ++i) servers.push_back(std::make_unique<test_support::ServerProcess>(options));
    const test_support::ServerProcess& server = *servers.front();
    const board_client::Shared shared = board_client::SharedConfig(test_support::ServerProcess::DefaultConfig());
    board_client::Client client(shared);
    if (s.seeded > 0 && s.postgres) SeedPostgres(options.database, s.seeded);
    else if (s.seeded > 0) Seed(server.dataDir() / "floebolt.sqlite3", s.seeded);

    // The accounts, made over the route as first launches make them, by several clients at once.
    std::vector<board_client::Account> accounts(static_cast<std::size_t>(s.accounts));
    {
        std::atomic<int> next{0};
        std::vector<std::thread> makers;
        for (int c = 0; c < s.clients; ++c) {
            makers.emplace_back([&] {
                httplib::Client http(server.host(), server.port());
                http.set_keep_alive(true);
                for (int i = next++; i < s.accounts; i = next++) {
                    const auto reply = http.Get(client.CreateQuery("load-device-" + std::to_string(i)).c_str());
                    if (reply)
                        if (auto a = board_client::ReadAccount(reply->body)) accounts[static_cast<std::size_t>(i)] = *a;
                }
            });
        }
        for (auto& t : makers) t.join();
        for (const auto& a : accounts)
            if (a.sekey.empty()) {
                std::fprintf(stderr, "an account could not be made\n");
                return 1;
            }
    }
    std::printf("%d server process(es) on %s from %s, %d accounts (%d seeded), %d clients, up to %d requests or %.0f s "
                "per route\n",
                s.processes, s.postgres ? "one PostgreSQL database" : "SQLite", server.root().c_str(),
                s.accounts + s.seeded, s.seeded, s.clients, s.requests, s.seconds);

    // With floebolt-replay, every upload is a real bot run's best (each account's first one is above its
    // verified best and replays; the rest are not above it); with the stand-in, headers claim each score.
    std::optional<BotRun> bot;
    if (s.verify >= 0 && std::filesystem::exists(test_support::ServerProcess::ReplayBinary())) {
        const auto folder = std::filesystem::temp_directory_path() / ("board-load-bot-" + std::to_string(::getpid()));
        bot = RecordBotRun(folder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        if (!bot) {
            std::fprintf(stderr, "board_load: the bot run could not be recorded\n");
            return 1;
        }
    }
    // Uploads are made beforehand, so the load measures the server, not the cipher of this client.
    std::vector<std::string> uploads;
    uploads.reserve(static_cast<std::size_t>(s.requests));
    for (int i = 0; i < s.requests; ++i) {
        const auto& a = accounts[static_cast<std::size_t>(i % s.accounts)];
        const std::uint64_t score = 1000 + static_cast<std::uint64_t>((i * 7919) % 900000);
        const int endTime = 1700000000 + i;
        if (bot) {
            const std::string plain = bot->pickups + "," + std::to_string(a.id) + "," + std::to_string(endTime) + "," +
                                      std::to_string(bot->score) + ",device-1," + bot->distance;
            uploads.push_back(board_client::Client::ResultQuery(a.sekey, bot->score, client.RunTextOf(plain, endTime), score,
                                                                client.TotalText(a.id, score), client.SaveUpload(score, i + 1, bot->score)) +
                              "&highlog=" + board_client::Encode(bot->recording));
            continue;
        }
        uploads.push_back(board_client::Client::ResultQuery(a.sekey, score, client.RunText(a.id, endTime, score), score,
                                                            client.TotalText(a.id, score), client.SaveUpload(score, i + 1, score)));
        if (s.verify >= 0)
            uploads.back() += "&highlog=" + board_client::Encode(RecordingOf(score, replayer ? replayer->version : "0123456789abcdef", i));
    }

    // Each route kept alive and with a connection per request, side by side; the ratios are to the echo
    // route in the same mode. An upload counts once, so the two modes send different halves of them.
    int failed = 0;
    const int half = s.requests / 2;
    for (const bool keepAlive : {true, false}) {
        const char* mode = keepAlive ? "keep-alive" : "fresh";
        Settings run = s;
        run.requests = half;
        const int offset = keepAlive ? 0 : half;
        const Outcome echo = Drive(servers, run, keepAlive, [](int i) { return "/?r=dev/echo&n=" + std::to_string(i); });
        const Outcome result = Drive(servers, run, keepAlive, [&](int i) { return uploads[static_cast<std::size_t>(offset + i)]; });
        const auto rankOf = [&](const char* route) {
            return Drive(servers, run, keepAlive, [&](int i) {
                return board_client::Client::RankQuery(route, accounts[static_cast<std::size_t>((offset + i) % s.accounts)].sekey);
            });
        };
        const Outcome high = rankOf("player/high-rank");
        const Outcome total = rankOf("player/total-rank");
        Print("dev/echo", mode, echo, 0);
        Print("player/result", mode, result, echo.perSecond);
        Print("player/high-rank", mode, high, echo.perSecond);
        Print("player/total-rank", mode, total, echo.perSecond);
        if (keepAlive) {
            std::string board = std::to_string(s.accounts + s.seeded) + " accounts";
            if (s.verify == 0) board += ", recordings not replayed";
            if (s.verify == 1) board += ", recordings replayed by " + replayer->name;
            for (const auto& [route, outcome] : {std::pair{"player/result", &result}, std::pair{"player/high-rank", &high},
                                                 std::pair{"player/total-rank", &total}})
                bench::Figure(std::string("server ") + route + ", " + board + ", 16 clients kept alive", "-",
                              bench::Format("%.0f req/s (%.3f of dev/echo), p99 %.1f ms", outcome->perSecond,
                                            echo.perSecond > 0 ? outcome->perSecond / echo.perSecond : 0.0, outcome->p99));
        }
        failed += echo.failed + result.failed + high.failed + total.failed;
    }
    return failed == 0 ? 0 : 1;
}
