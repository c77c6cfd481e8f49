// "player/result" with a recording, "lb/daily" and "player/daily-rank" on the real server, its replay
// workers played by the stand-in worker (tests/server/fake_replay_worker.py: it replays a recording to
// what its header says, or misbehaves when asked): what is counted, refused and listed, and that a refused
// best leaves the boards and the rest of the upload as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "tests/server/board_client.h"
#include "tests/server/friend_client.h"
#include "tests/support/server_process.h"

namespace {

using board_client::Row;
using friend_client::Player;

constexpr const char* kContent = "00000000000000aa";

// A recording as the game writes it, with the header the checks compare.
struct Log {
    std::int64_t seed = 7;
    std::string content = kContent;
    std::int64_t frames = 600;
    std::int64_t score = 0;
    std::int64_t fish = 0;
    std::string fake;            // the stand-in's misbehaviour, if any
    std::int64_t lastTouch = 121;
    std::size_t padding = 0;     // comment bytes, for the size cap

    std::string Text() const {
        std::string text = "# floebolt run recording\nseed " + std::to_string(seed) + "\ncontent " + content +
                           "\nstart 60\nframes " + std::to_string(frames) + "\nend obstacle\nscore " +
                           std::to_string(score) + "\nfish " + std::to_string(fish) + "\n";
        if (!fake.empty()) text += "fake " + fake + "\n";
        if (padding > 0) text += "# " + std::string(padding, 'x') + "\n";
        return text + "120 0 320 360 began\n" + std::to_string(lastTouch) + " 0 320 360 ended\n";
    }
};

class VerifiedRoutesTest : public ::testing::Test {
protected:
    VerifiedRoutesTest()
        : folder_("floebolt-verified-routes"), server_(Options(folder_.path(), "")), friends_(server_),
          shared_(board_client::SharedConfig(test_support::ServerProcess::DefaultConfig())), boards_(shared_) {}

    static test_support::ServerProcess::Options Options(const std::filesystem::path& folder, const std::string& more) {
        std::filesystem::create_directories(folder / "content");
        std::ofstream(folder / "content" / "version") << kContent << "\n";
        test_support::ServerProcess::Options options;
        options.settingsPatch = R"({"floods": {"accountsPerAddress": 1000}, "verifyRuns": true, "replayProgram": ")" +
                                std::string(FLOEBOLT_FAKE_REPLAY_WORKER) + R"(", "replayContent": [")" +
                                (folder / "content").string() +
                                R"("], "replayWorkers": 1, "replayTimeoutMs": 1000, "replayMaxFrames": 3000, "listUnverifiedBests": false,
                                    "replayMaxBytes": 4096)" + more + "}";
        return options;
    }

    // A form POST, as the game sends an upload with a recording.
    test_support::ServerProcess::Reply Post(const std::vector<std::pair<std::string, std::string>>& params) const {
        return server_.PostForm(board_client::FormBody(params));
    }

    // A best with its run text (by default one whose big fish give its score) and recording (and a total
    // of 100 beside it); the reply's verdicts.
    std::string UploadBest(const Player& p, std::int64_t score, int endTime, const std::optional<Log>& log,
                           const std::string& highdata = "") {
        return Verdicts(Post(BestForm(p, score, endTime, log, highdata)));
    }
    // The upload's form (its total advances the device's running total: build forms on one thread).
    std::vector<std::pair<std::string, std::string>> BestForm(const Player& p, std::int64_t score, int endTime,
                                                              const std::optional<Log>& log,
                                                              const std::string& highdata = "") {
        std::vector<std::pair<std::string, std::string>> params{
            {"r", "player/result"}, {"sekey", p.sekey}, {"highscore", std::to_string(score)},
            {"highdata", highdata.empty() ? boards_.RunText(p.id, endTime, static_cast<std::uint64_t>(score)) : highdata},
            {"totalscore", "100"}, {"totaldata", boards_.TotalText(p.id, 100)},
            {"savedata", boards_.SaveUpload(100, 1, static_cast<std::uint64_t>(score))}};
        if (log) params.emplace_back("highlog", log->Text());
        return params;
    }
    // The sixth block of a "player/result" reply: the best's and the total's verdicts.
    std::string Verdicts(const test_support::ServerProcess::Reply& reply) const {
        EXPECT_EQ(reply.status, 200) << reply.body;
        const auto blocks = board_client::Split(boards_.Cipher().Decode(reply.body, ""), '\r');
        return blocks.size() == 6 ? blocks[5] : "no reply: " + reply.body;
    }

    static Log Good(std::int64_t score) {
        Log log;
        log.score = score;
        return log;
    }

    std::vector<Row> High() { return board_client::ReadRows(server_.Get("/?r=lb/high").body); }

    std::string DailyRank(const Player& p, std::int64_t score, const std::optional<Log>& log) {
        std::vector<std::pair<std::string, std::string>> params{{"r", "player/daily-rank"}, {"sekey", p.sekey},
                                                                {"dailyscore", std::to_string(score)}};
        if (log) params.emplace_back("dailylog", log->Text());
        const auto reply = Post(params);
        EXPECT_EQ(reply.status, 200);
        return reply.body;
    }

    std::vector<std::string> DailyBoard(const std::string& sekey) {
        const auto reply = server_.Get("/?r=lb/daily" + (sekey.empty() ? std::string() : "&sekey=" + board_client::Encode(sekey)));
        EXPECT_EQ(reply.status, 200);
        return board_client::Split(reply.body, '\r');
    }

    std::int64_t TodaysSeed() { return std::stoll(board_client::Split(DailyBoard("").at(0), ';').at(1)); }

    test_support::TempFolder folder_;
    test_support::ServerProcess server_;
    friend_client::Client friends_;
    board_client::Shared shared_;
    board_client::Client boards_;
};

TEST_F(VerifiedRoutesTest, AReplayedBestCountsVerifiedAndIsListed) {
    const Player ann = friends_.NewPlayer();
    EXPECT_EQ(UploadBest(ann, 5000, 1700000000, Good(5000)), "1;1");
    EXPECT_EQ(High(), (std::vector<Row>{{1, ann.name, 5000}}));
    // Without a recording a best still counts, unverified, and stays off the world board.
    const Player bob = friends_.NewPlayer();
    EXPECT_EQ(UploadBest(bob, 9000, 1700000000, std::nullopt), "3;1");
    EXPECT_EQ(High(), (std::vector<Row>{{1, ann.name, 5000}}));
}

TEST_F(VerifiedRoutesTest, ARefusedBestLeavesTheBoardAndTheRestOfTheUploadCounts) {
    struct Case {
        const char* what;
        Log log;
        const char* verdicts;
    };
    const auto with = [](auto change) {
        Log log = Good(5000);
        change(log);
        return log;
    };
    const Case cases[] = {
        {"the score raised by one", with([](Log& l) { l.score = 5001; }), "-2;1"},
        {"a replay that ends elsewhere", with([](Log& l) { l.fake = "cheat"; }), "-2;1"},
        {"fish the run text does not have", with([](Log& l) { l.fish = 1; }), "-2;1"},
        {"content this server has not", with([](Log& l) { l.content = "ffffffffffffffff"; }), "-3;1"},
        {"a run over the frame cap", with([](Log& l) { l.frames = 3001; }), "-4;1"},
        {"touches beyond the frame cap", with([](Log& l) { l.lastTouch = 3001; }), "-4;1"},
        {"a recording over the byte cap", with([](Log& l) { l.padding = 4096; }), "-4;1"},
        {"a recording without its header", with([](Log& l) { l.content = "none"; }), "-4;1"},
        {"a worker that hangs", with([](Log& l) { l.fake = "hang"; }), "-5;1"},
        {"a worker that dies", with([](Log& l) { l.fake = "die"; }), "-5;1"},
    };
    for (const Case& c : cases) {
        const Player p = friends_.NewPlayer();
        ASSERT_EQ(UploadBest(p, 1000, 1700000000, Good(1000)), "1;1") << c.what;
        EXPECT_EQ(UploadBest(p, 5000, 1700000001, c.log), c.verdicts) << c.what;
        const auto rows = board_client::ReadRows(
            boards_.Cipher().Decode(server_.Get(board_client::Client::RankQuery("player/high-rank", p.sekey)).body, ""));
        ASSERT_FALSE(rows.empty()) << c.what;
        EXPECT_EQ(rows.back().score, 1000u) << c.what << ": the board changed";
        // The refused run was not used up: sent again with its right recording, it counts.
        EXPECT_EQ(UploadBest(p, 5000, 1700000001, Good(5000)), "1;1") << c.what;
    }
    const std::string log = server_.errorOutput();
    EXPECT_NE(log.find("not counted (-2): score sent 5000 (recording 5001)"), std::string::npos) << log;
}

TEST_F(VerifiedRoutesTest, AResentOrLowerBestIsNotReplayedAgain) {
    const Player ann = friends_.NewPlayer();
    ASSERT_EQ(UploadBest(ann, 5000, 1700000000, Good(5000)), "1;1");
    // A worker told to die would make any replay answer -5: these answers come without one.
    Log dying = Good(5000);
    dying.fake = "die";
    const std::string resent = UploadBest(ann, 5000, 1700000000, dying);
    EXPECT_EQ(resent.substr(0, 2), "2;") << resent;
    dying.score = 4000;
    EXPECT_EQ(UploadBest(ann, 4000, 1700000005, dying), "1;1");
    EXPECT_EQ(High(), (std::vector<Row>{{1, ann.name, 5000}}));
}

// A run text whose pickups cannot give its score is the replay's to judge: a verified recording counts it,
// and without one (or below the verified best, where no replay is needed otherwise) it is replayed or
// refused, never counted on the text alone.
TEST_F(VerifiedRoutesTest, TheReplayDecidesABestItsPickupsCannotAccountFor) {
    const Player ann = friends_.NewPlayer();
    const auto beyond = [&](std::int64_t score, int endTime) {
        return boards_.RunTextOf("0,0,0,0," + std::to_string(ann.id) + "," + std::to_string(endTime) + "," +
                                     std::to_string(score) + ",device-1,123.5",
                                 endTime);
    };
    EXPECT_EQ(UploadBest(ann, 5000, 1700000000, std::nullopt, beyond(5000, 1700000000)), "-1;1");
    EXPECT_EQ(UploadBest(ann, 5000, 1700000000, Good(5000), beyond(5000, 1700000000)), "1;1");
    EXPECT_EQ(High(), (std::vector<Row>{{1, ann.name, 5000}}));
    // Resent after a lost reply: counted before, not replayed again.
    Log dying = Good(5000);
    dying.fake = "die";
    EXPECT_EQ(UploadBest(ann, 5000, 1700000000, dying, beyond(5000, 1700000000)).substr(0, 2), "2;");
    // Lower than the verified best: replayed all the same (the dying worker answers -5).
    dying.score = 4000;
    EXPECT_EQ(UploadBest(ann, 4000, 1700000001, dying, beyond(4000, 1700000001)), "-5;1");
    EXPECT_EQ(High(), (std::vector<Row>{{1, ann.name, 5000}}));
}

TEST_F(VerifiedRoutesTest, TheDailyBoardRanksVerifiedRunsOfTheDaysSeedAndGivesAFriendsGhost) {
    const Player ann = friends_.NewPlayer(), bob = friends_.NewPlayer(), cy = friends_.NewPlayer();
    const auto first = DailyBoard("");
    ASSERT_EQ(first.size(), 3u);
    const auto head = board_client::Split(first[0], ';');
    ASSERT_EQ(head.size(), 3u);
    EXPECT_EQ(head[0].size(), 10u);  // YYYY-MM-DD
    const std::int64_t seed = std::stoll(head[1]);
    EXPECT_GT(seed, 0);
    EXPECT_GT(std::stoll(head[2]), 0);
    EXPECT_LE(std::stoll(head[2]), 86400);
    EXPECT_EQ(TodaysSeed(), seed);  // kept, not drawn again
    EXPECT_TRUE(first[1].empty());
    EXPECT_TRUE(first[2].empty());

    Log run = Good(5000);
    run.seed = seed;
    EXPECT_EQ(DailyRank(ann, 5000, run), "1;1;5000;1");
    run.score = 3000;
    EXPECT_EQ(DailyRank(bob, 3000, run), "1;2;3000;2");
    run.score = 2000;
    EXPECT_EQ(DailyRank(bob, 2000, run), "2;2;3000;2");  // not above Bob's best of the day
    Log other = Good(9000);
    other.seed = seed + 1;
    EXPECT_EQ(DailyRank(cy, 9000, other), "-6;0;0;2");
    run.score = 9001;
    EXPECT_EQ(DailyRank(cy, 9000, run), "-2;0;0;2");   // the recording says another score
    EXPECT_EQ(DailyRank(cy, 0, std::nullopt), "0;0;0;2");
    EXPECT_EQ(server_.Get("/?r=player/daily-rank&sekey=nobody").body, "-1");

    const auto board = DailyBoard("");
    EXPECT_EQ(board_client::ReadRows(board[1]), (std::vector<Row>{{1, ann.name, 5000}, {2, bob.name, 3000}}));
    // No session: the world's best; Ann, without friends: the best run that is not hers.
    EXPECT_EQ(board[2].substr(0, board[2].find('\n')), ann.name + ";5000");
    EXPECT_NE(board[2].find("# floebolt ghost track"), std::string::npos);
    const auto annsBoard = DailyBoard(ann.sekey);
    EXPECT_EQ(annsBoard[2].substr(0, annsBoard[2].find('\n')), bob.name + ";3000");
    // Cy's friend Bob is Cy's ghost, though Ann is ahead.
    friends_.MakeFriends(cy, bob);
    const auto cysBoard = DailyBoard(cy.sekey);
    EXPECT_EQ(cysBoard[2].substr(0, cysBoard[2].find('\n')), bob.name + ";3000");
}

TEST_F(VerifiedRoutesTest, UploadsAtOnceAreEachCountedOrAnsweredNotNowAndTheBoardHoldsTheCountedOnes) {
    // One worker, a queue of none beyond it: of uploads sent at once, those that find it busy wait for it
    // within the time-out or are answered -5; none is lost or counted twice.
    std::vector<Player> players;
    for (int i = 0; i < 8; ++i) players.push_back(friends_.NewPlayer());
    std::vector<std::string> verdicts(players.size());
    std::vector<std::vector<std::pair<std::string, std::string>>> forms;
    for (std::size_t i = 0; i < players.size(); ++i) {
        Log log = Good(1000 + static_cast<std::int64_t>(i));
        log.fake = "slow";
        forms.push_back(BestForm(players[i], log.score, 1700000000, log));
    }
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < players.size(); ++i)
        senders.emplace_back([&, i] { verdicts[i] = Verdicts(Post(forms[i])); });
    for (auto& t : senders) t.join();
    std::set<std::string> listed;
    for (const Row& row : High()) listed.insert(row.name);
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_TRUE(verdicts[i] == "1;1" || verdicts[i] == "-5;1") << verdicts[i];
        EXPECT_EQ(listed.contains(players[i].name), verdicts[i] == "1;1") << players[i].name;
    }
    EXPECT_NE(std::count(verdicts.begin(), verdicts.end(), "1;1"), 0);
}

TEST(VerifiedRoutesOff, WithoutVerificationBestsCountUnverifiedAndListAndDailyRunsAreNotKept) {
    test_support::ServerProcess::Options options;
    options.settingsPatch = R"({"floods": {"accountsPerAddress": 1000}, "verifyRuns": false})";
    test_support::ServerProcess server(options);
    friend_client::Client friends(server);
    const Player ann = friends.NewPlayer();
    friends.Score(ann, 700, 700, 1700000000);
    EXPECT_EQ(board_client::ReadRows(server.Get("/?r=lb/high").body).size(), 1u);
    // A daily run needs its replay: without one this server cannot keep it.
    const std::string seed = board_client::Split(server.Get("/?r=lb/daily").body, ';').at(1);
    Log run = Log{};
    run.seed = std::stoll(seed);
    run.score = 10;
    EXPECT_EQ(server.Get("/?r=player/daily-rank&sekey=" + ann.sekey + "&dailyscore=10&dailylog=" +
                         board_client::Encode(run.Text())).body,
              "-3;0;0;0");
}

}  // namespace
