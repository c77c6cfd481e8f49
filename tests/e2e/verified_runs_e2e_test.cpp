// Verified runs end to end: bot runs recorded by the real game (`floebolt --headless --autoplay --record`),
// sent with their signed run texts to the real server, which replays them on real floebolt-replay workers.
// A run counts verified and is listed; the same run claiming one point more, or carrying another seed's
// recording, is refused and the board stays; a recording past the frame cap is refused unplayed; the daily
// board ranks two players' runs of the day's seed and gives a friend's ghost; long runs count as best and
// total; a server killed mid-replay takes its worker along.
#ifdef FLOEBOLT_BINARY
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/strings/text_fields.h"
#include "game/run/run_recording.h"
#include "tests/server/board_client.h"
#include "tests/server/friend_client.h"
#include "tests/support/run_program.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using board_client::Row;
using friend_client::Player;

// One bot run of the real game: its recording and the summary line's counts (what the run text signs).
struct BotRun {
    std::string recording;
    std::map<std::string, std::string> summary;  // "fish" -> "243", ...
    RunRecording header;
};

BotRun RecordBotRun(const std::filesystem::path& folder, std::uint64_t seed, int frames = 1800) {
    const std::string name = std::to_string(seed) + "-" + std::to_string(frames);
    const auto file = folder / ("run-" + name + ".txt");
    const auto out = folder / ("run-" + name + ".out");
    std::vector<std::string> args = {FLOEBOLT_BINARY, "--headless", "--autoplay", "--seed", std::to_string(seed),
                                     "--frames", std::to_string(frames), "--record", file.string(),
                                     "--data-dir", (folder / ("data-" + name)).string()};
    EXPECT_EQ(test_support::RunProgram(args, out), 0);

    BotRun run;
    run.recording = board_client::ReadText(file);
    std::istringstream words(board_client::ReadText(out));
    for (std::string word; words >> word;)
        if (const auto eq = word.find('='); eq != std::string::npos) run.summary[word.substr(0, eq)] = word.substr(eq + 1);
    const auto parsed = RunRecording::Parse(run.recording);
    EXPECT_TRUE(parsed.recording) << parsed.error;
    if (parsed.recording) run.header = *parsed.recording;
    return run;
}

// The recording with one header line's value replaced.
std::string WithHeader(std::string recording, const std::string& key, const std::string& value) {
    const auto at = recording.find("\n" + key + " ");
    const auto end = recording.find('\n', at + 1);
    return recording.replace(at + 1, end - at - 1, key + " " + value);
}

class VerifiedRunsEndToEnd : public ::testing::Test {
protected:
    explicit VerifiedRunsEndToEnd(int maxFrames = 3000, int stopSignal = SIGTERM)
        : server_(Options(maxFrames, stopSignal)), friends_(server_),
          shared_(board_client::SharedConfig(test_support::ServerProcess::DefaultConfig())), boards_(shared_) {}

    static test_support::ServerProcess::Options Options(int maxFrames, int stopSignal) {
        test_support::ServerProcess::Options options;
        options.stopSignal = stopSignal;
        // Real runs replay here, minutes of them: a slow (sanitized, loaded) machine must not run out of
        // the job's time; the time-out itself is tested on the stand-in worker.
        options.settingsPatch = R"({"floods": {"accountsPerAddress": 1000}, "verifyRuns": true, "replayTimeoutMs": 60000,
                                     "listUnverifiedBests": false, "replayMaxFrames": )" +
                                std::to_string(maxFrames) + "}";
        return options;
    }

    test_support::ServerProcess::Reply Post(const std::vector<std::pair<std::string, std::string>>& params) const {
        return server_.PostForm(board_client::FormBody(params));
    }

    // The bonus points of a run (the bonus multiplier summed over its bonus items, as its run text signs
    // them): what its score holds beyond its fish, big fish and snow.
    static std::int64_t BonusPoints(const BotRun& run) {
        const auto& s = run.summary;
        const std::int64_t rest = std::stoll(s.at("score")) - 60 * std::stoll(s.at("fish")) -
                                  1200 * std::stoll(s.at("big_fish")) - 100 * std::stoll(s.at("snow"));
        EXPECT_EQ(rest % 300, 0) << s.at("score");
        return rest / 300;
    }

    // The game's upload of a run's best: its signed run text (from the run's counts, `extraBonus` added
    // to the bonus points so a claimed score stays within what the pickups give), the claimed score and
    // the recording; with `total`, the run's score as a total increment too. The reply's verdicts.
    std::string Upload(const Player& p, const BotRun& run, std::uint64_t score, const std::string& recording,
                       int endTime, int extraBonus = 0, bool total = false) {
        const auto reply = Post(UploadForm(p, run, score, recording, endTime, extraBonus, total));
        EXPECT_EQ(reply.status, 200) << reply.body;
        const auto blocks = board_client::Split(boards_.Cipher().Decode(reply.body, ""), '\r');
        return blocks.size() == 6 ? blocks[5] : "no reply: " + reply.body;
    }

    std::vector<std::pair<std::string, std::string>> UploadForm(const Player& p, const BotRun& run, std::uint64_t score,
                                                                const std::string& recording, int endTime,
                                                                int extraBonus = 0, bool total = false) {
        const auto& s = run.summary;
        const std::string plain = s.at("fish") + "," + s.at("big_fish") + "," +
                                  std::to_string(BonusPoints(run) + extraBonus) + "," + s.at("snow") + "," +
                                  std::to_string(p.id) + "," + std::to_string(endTime) + "," + std::to_string(score) +
                                  ",device-1," + s.at("distance");
        const std::string increment = total ? std::to_string(score) : "0";
        const std::string totaldata =
            total ? boards_.TotalTextAt(p.id, score, score, "device-1", std::stod(s.at("distance"))) : "";
        return {{"r", "player/result"}, {"sekey", p.sekey}, {"highscore", std::to_string(score)},
                {"highdata", boards_.RunTextOf(plain, endTime)}, {"highlog", recording},
                {"totalscore", increment}, {"totaldata", totaldata}, {"savedata", boards_.SaveUpload(0, 1, score)}};
    }

    std::vector<Row> High() { return board_client::ReadRows(server_.Get("/?r=lb/high").body); }

    test_support::TempFolder folder_{"floebolt-verified-e2e"};
    test_support::ServerProcess server_;
    friend_client::Client friends_;
    board_client::Shared shared_;
    board_client::Client boards_;
};

TEST_F(VerifiedRunsEndToEnd, ABotRunIsVerifiedAndListedAndForgedRecordingsAreRefused) {
    const BotRun run = RecordBotRun(folder_.path(), 7);
    ASSERT_TRUE(run.header.score && run.header.fish);
    const std::uint64_t score = *run.header.score;
    ASSERT_GT(score, 0u);
    ASSERT_EQ(std::to_string(score), run.summary.at("score"));

    // A player's real best, replayed.
    const Player ann = friends_.NewPlayer();
    EXPECT_EQ(Upload(ann, run, score, run.recording, 1700000000), "1;0");
    EXPECT_EQ(High(), (std::vector<Row>{{1, ann.name, score}}));

    // Another player claims one point more: run text, score and recording all say so; the replay does not.
    const Player bob = friends_.NewPlayer();
    EXPECT_EQ(Upload(bob, run, score + 1, WithHeader(run.recording, "score", std::to_string(score + 1)), 1700000001, 1),
              "-2;0");
    // Another seed's run, its header claiming this run's numbers.
    const BotRun other = RecordBotRun(folder_.path(), 8);
    ASSERT_NE(other.header.score, run.header.score);
    std::string forged = WithHeader(other.recording, "score", std::to_string(score));
    forged = WithHeader(forged, "fish", std::to_string(*run.header.fish));
    EXPECT_EQ(Upload(bob, run, score, forged, 1700000002), "-2;0");
    // Past the frame cap (3000 here): refused before any replay.
    EXPECT_EQ(Upload(bob, run, score, WithHeader(run.recording, "frames", "5000"), 1700000003), "-4;0");
    EXPECT_EQ(High(), (std::vector<Row>{{1, ann.name, score}}));
    // Bob's own run of seed 8, as recorded, counts.
    const std::uint64_t bobs = *other.header.score;
    EXPECT_EQ(Upload(bob, other, bobs, other.recording, 1700000004), "1;0");
    EXPECT_EQ(High().size(), 2u);
    const std::string log = server_.errorOutput();
    EXPECT_NE(log.find("best of account " + std::to_string(bob.id) + " not counted (-2)"), std::string::npos) << log;
}

TEST_F(VerifiedRunsEndToEnd, TheDailyBoardHoldsTwoPlayersRunsOfTheDaysSeedWithAFriendsGhost) {
    const std::string head = board_client::Split(server_.Get("/?r=lb/daily").body, '\r').at(0);
    const std::uint64_t seed = std::stoull(board_client::Split(head, ';').at(1));
    const BotRun first = RecordBotRun(folder_.path(), seed);
    const Player ann = friends_.NewPlayer(), bob = friends_.NewPlayer();
    const auto rank = [&](const Player& p, std::uint64_t score, const std::string& log) {
        return Post({{"r", "player/daily-rank"}, {"sekey", p.sekey}, {"dailyscore", std::to_string(score)},
                     {"dailylog", log}}).body;
    };
    const std::uint64_t score = *first.header.score;
    EXPECT_EQ(rank(ann, score, first.recording), "1;1;" + std::to_string(score) + ";1");
    // Bob's run of another seed is not today's; his run of today's seed, cut shorter, is.
    const BotRun yesterday = RecordBotRun(folder_.path(), seed + 1);
    EXPECT_EQ(rank(bob, *yesterday.header.score, yesterday.recording).substr(0, 3), "-6;");
    EXPECT_EQ(rank(bob, score + 1, WithHeader(first.recording, "score", std::to_string(score + 1))).substr(0, 3), "-2;");
    EXPECT_EQ(rank(bob, score, first.recording), "1;2;" + std::to_string(score) + ";2");  // a tie: Ann's account is older

    friends_.MakeFriends(ann, bob);
    const auto board = board_client::Split(server_.Get("/?r=lb/daily&sekey=" + board_client::Encode(ann.sekey)).body, '\r');
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board_client::ReadRows(board[1]), (std::vector<Row>{{1, ann.name, score}, {2, bob.name, score}}));
    // Ann races her friend Bob's run: the track the worker wrote when it replayed it.
    EXPECT_EQ(board[2].substr(0, board[2].find('\n')), bob.name + ";" + std::to_string(score));
    EXPECT_NE(board[2].find("# floebolt ghost track"), std::string::npos);
}

// Long runs under the default frame cap: their recordings are far bigger than a small form, their scores
// far above what bonus items at the first multiplier give.
class LongVerifiedRuns : public VerifiedRunsEndToEnd {
protected:
    LongVerifiedRuns() : VerifiedRunsEndToEnd(108000) {}
};

TEST_F(LongVerifiedRuns, GenuineRunsOfSeveralLengthsCountAsBestAndTotal) {
    std::uint64_t highest = 0;
    int endTime = 1700000100;
    for (const int seconds : {60, 180, 390}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        const BotRun run = RecordBotRun(folder_.path(), 7, seconds * 60);
        ASSERT_TRUE(run.header.score.has_value());
        const std::uint64_t score = *run.header.score;
        // Each on a new player: best (replayed) and total both count.
        const Player p = friends_.NewPlayer();
        EXPECT_EQ(Upload(p, run, score, run.recording, ++endTime, 0, true), "1;1");
        highest = std::max(highest, score);
        const std::vector<Row> high = High();
        ASSERT_FALSE(high.empty());
        EXPECT_EQ(high.front().score, highest);
    }
    EXPECT_GT(highest, 10000000u) << "the longest run reaches the higher bonus multipliers";
}

// A server killed outright (kill -9) while its worker replays a long run: the worker goes with it.
class KilledServer : public VerifiedRunsEndToEnd {
protected:
    KilledServer() : VerifiedRunsEndToEnd(108000, SIGKILL) {}
};

// The process ids whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const auto pid = engine::ParseWhole<pid_t>(entry.path().filename().string());
        if (!pid) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent) children.push_back(*pid);
    }
    return children;
}

// The CPU time a process has used, in clock ticks (0 when it cannot be read).
long CpuTicksOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {  // fields 14 and 15: user and system time
        if (i == 14) user = engine::ParseWhole<long>(field).value_or(0);
        if (i == 15) system = engine::ParseWhole<long>(field).value_or(0);
    }
    return user + system;
}

TEST_F(KilledServer, TakesItsReplayWorkerAlong) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the orphaned worker comes to this process
    const BotRun run = RecordBotRun(folder_.path(), 7, 390 * 60);
    ASSERT_TRUE(run.header.score.has_value());
    const Player p = friends_.NewPlayer();
    const auto form = UploadForm(p, run, *run.header.score, run.recording, 1700000200);
    std::thread upload([&] { (void)Post(form); });  // its reply never comes
    std::vector<pid_t> workers;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((workers = ChildrenOf(server_.pid())).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(workers.size(), 1u) << "the upload started one worker";
    // Mid-replay: the worker has spent a tenth of a second of CPU (the 390-second run takes several times
    // that), so it is replaying, not waiting for input that will close.
    const long busy = ::sysconf(_SC_CLK_TCK) / 10;
    while (CpuTicksOf(workers[0]) < busy && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.Stop();  // SIGKILL, mid-replay
    upload.join();

    int status = 0;
    pid_t reaped = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while ((reaped = ::waitpid(workers[0], &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (reaped == 0) {
        ::kill(workers[0], SIGKILL);
        ::waitpid(workers[0], nullptr, 0);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_EQ(reaped, workers[0]) << "the worker outlived its server by a second";
    // Killed by the kernel, not ended by its input closing once the replay was done.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
}

// Without a replayProgram setting the server finds the program: beside it when installed, in the build
// tree's app/ here (as `make play` runs it).
TEST(ReplayProgramDefault, TheServerFindsTheBuiltProgramWithoutASetting) {
    test_support::ServerProcess::Options options;
    options.settingsPatch = R"({"replayProgram": null, "verifyRuns": true})";  // null: the key is left out
    test_support::ServerProcess server(options);
    EXPECT_NE(server.errorOutput().find("are replayed from"), std::string::npos) << server.errorOutput();
}

}  // namespace
#endif
