// The board routes of the real server: result uploads with their checks, the player's boards, the lists.
#include <gtest/gtest.h>

#include "tests/server/board_client.h"
#include "tests/support/server_process.h"

namespace {

using board_client::Account;
using board_client::Row;

constexpr int kNoRank = 99999999;

class BoardRoutesTest : public ::testing::Test {
protected:
    BoardRoutesTest() : shared_(board_client::SharedConfig(test_support::ServerProcess::DefaultConfig())), client_(shared_) {}

    Account NewAccount() {
        const auto reply = server_.Get(client_.CreateQuery("device-" + std::to_string(++devices_)));
        EXPECT_EQ(reply.status, 200) << reply.body;
        const auto account = board_client::ReadAccount(reply.body);
        EXPECT_TRUE(account) << reply.body;
        return account.value_or(Account{});
    }

    // Sends a result upload and returns its deciphered blocks (empty when the reply does not decipher).
    std::vector<std::string> Upload(const Account& a, std::uint64_t high, const std::string& highdata,
                                    std::uint64_t total, const std::string& totaldata, int playCount = 1) {
        const std::string save = client_.SaveUpload(total, playCount, high);
        const auto reply = server_.Get(board_client::Client::ResultQuery(a.sekey, high, highdata, total, totaldata, save));
        EXPECT_EQ(reply.status, 200) << reply.body;
        const std::string plain = client_.Cipher().Decode(reply.body, "");
        if (plain.empty()) return {};
        return board_client::Split(plain, '\r');
    }

    // A signed, checked best and total in one upload.
    std::vector<std::string> Run(const Account& a, std::uint64_t score, int endTime) {
        return Upload(a, score, client_.RunText(a.id, endTime, score), score, client_.TotalText(a.id, score));
    }

    std::vector<Row> PlayerBoard(const char* route, const Account& a) {
        const auto reply = server_.Get(board_client::Client::RankQuery(route, a.sekey));
        EXPECT_EQ(reply.status, 200);
        return board_client::ReadRows(client_.Cipher().Decode(reply.body, ""));
    }

    std::vector<Row> List(const char* route) {
        const auto reply = server_.Get(std::string("/?r=") + route);
        EXPECT_EQ(reply.status, 200);
        return board_client::ReadRows(reply.body);
    }

    static test_support::ServerProcess::Options ManyAccounts() {
        test_support::ServerProcess::Options options;
        // Every test player comes from loopback; the bests carry no recording, so the boards are of
        // unverified bests (what a server without the replay program keeps).
        options.settingsPatch = R"({"floods": {"accountsPerAddress": 1000}, "verifyRuns": false})";
        return options;
    }

    test_support::ServerProcess server_{ManyAccounts()};
    board_client::Shared shared_;
    board_client::Client client_;
    int devices_ = 0;
};

TEST_F(BoardRoutesTest, SignedResultPutsThePlayerOnBothBoards) {
    const Account a = NewAccount();
    const auto blocks = Run(a, 5000, 1700000000);
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[5], "3;1");
    // Before the upload the player is on neither board; after it first on both.
    EXPECT_EQ(board_client::ReadRows(blocks[0]), (std::vector<Row>{{kNoRank, a.name, 0}}));
    EXPECT_EQ(board_client::ReadRows(blocks[1]), (std::vector<Row>{{kNoRank, a.name, 0}}));
    EXPECT_EQ(board_client::Split(blocks[2], '\n').size(), 1u);  // the friend list: the server's time, no friends
    EXPECT_EQ(board_client::ReadRows(blocks[3]), (std::vector<Row>{{1, a.name, 5000}, {1, a.name, 5000}}));
    // The game reads the new total from the line before the last of the fifth block.
    ASSERT_TRUE(blocks[4].ends_with("\n"));
    const auto lines = board_client::Split(blocks[4], '\n');
    EXPECT_EQ(lines[lines.size() - 2], "5000");

    EXPECT_EQ(PlayerBoard("player/high-rank", a), (std::vector<Row>{{1, a.name, 5000}, {1, a.name, 5000}}));
    EXPECT_EQ(PlayerBoard("player/total-rank", a), (std::vector<Row>{{1, a.name, 5000}, {1, a.name, 5000}}));
    EXPECT_EQ(List("lb/high"), (std::vector<Row>{{1, a.name, 5000}}));
    EXPECT_EQ(List("lb/total"), (std::vector<Row>{{1, a.name, 5000}}));

    // A lower best later changes nothing; the total grows.
    Run(a, 3000, 1700000100);
    EXPECT_EQ(List("lb/high"), (std::vector<Row>{{1, a.name, 5000}}));
    EXPECT_EQ(List("lb/total"), (std::vector<Row>{{1, a.name, 8000}}));
}

TEST_F(BoardRoutesTest, RefusedRunTextsKeepTheBestWhileTheTotalCounts) {
    const Account other = NewAccount();
    struct Case {
        const char* what;
        std::function<std::string(const Account&)> highdata;
    };
    const Case cases[] = {
        {"forged text", [](const Account&) { return std::string(60, 'A'); }},
        {"another account's run", [&](const Account&) { return client_.RunText(other.id, 1700000000, 5000); }},
        {"a run of another score", [&](const Account& a) { return client_.RunText(a.id, 1700000000, 4000); }},
        {"end time changed in the text", [&](const Account& a) {
             std::string text = client_.RunText(a.id, 1700000000, 5000);
             text[32 + 9] = '1';  // 1700000001 where the text says ...0
             return text;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Account a = NewAccount();
        const auto blocks = Upload(a, 5000, c.highdata(a), 700, client_.TotalText(a.id, 700));
        ASSERT_EQ(blocks.size(), 6u);
        EXPECT_EQ(blocks[5], "-1;1");  // the game keeps the refused best
        EXPECT_EQ(board_client::ReadRows(blocks[3]).back(), (Row{kNoRank, a.name, 0}));
        EXPECT_EQ(board_client::ReadRows(blocks[4]).back().score, 700u);
    }
    EXPECT_TRUE(List("lb/high").empty());
}

TEST_F(BoardRoutesTest, ForgedTotalTextIsRefusedWhileTheBestCounts) {
    const Account a = NewAccount();
    // A total text of 100 sent as 900, a text under the wrong key, another account's text, and the older
    // form that names no account.
    const Account other = NewAccount();
    EXPECT_EQ(Upload(a, 900, client_.RunText(a.id, 1700000000, 900), 900, client_.TotalTextAt(a.id, 100, 100))[5], "3;-1");
    EXPECT_EQ(Upload(a, 900, "", 900, client_.Cipher().Encode("0,1000,900,1,d,900,100", "100"), 2)[5], "0;-1");
    EXPECT_EQ(Upload(a, 900, "", 900, client_.TotalTextAt(other.id, 900, 900), 2)[5], "0;-1");
    EXPECT_EQ(Upload(a, 900, "", 900, client_.Cipher().Encode("0,1000,900", "900"), 2)[5], "0;-1");
    EXPECT_EQ(List("lb/high"), (std::vector<Row>{{1, a.name, 900}}));
    EXPECT_TRUE(List("lb/total").empty());
}

TEST_F(BoardRoutesTest, IdenticalUploadCountsOnce) {
    const Account a = NewAccount();
    const std::string save = client_.SaveUpload(700, 1, 700);
    const std::string query = board_client::Client::ResultQuery(a.sekey, 700, client_.RunText(a.id, 1700000000, 700),
                                                                700, client_.TotalText(a.id, 700), save);
    const auto first = server_.Get(query);
    const auto second = server_.Get(query);
    const auto blocks = board_client::Split(client_.Cipher().Decode(second.body, ""), '\r');
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(blocks[5], "2;2");  // both counted before: the game may confirm them
    EXPECT_EQ(List("lb/total"), (std::vector<Row>{{1, a.name, 700}}));

    // The next run's upload (its best already confirmed, so without a run text) adds its increment.
    Upload(a, 700, "", 300, client_.TotalText(a.id, 300), 2);
    EXPECT_EQ(List("lb/total"), (std::vector<Row>{{1, a.name, 1000}}));
    EXPECT_EQ(List("lb/high"), (std::vector<Row>{{1, a.name, 700}}));
}

TEST_F(BoardRoutesTest, TwoRunsEndingInTheSameSecondBothCount) {
    const Account a = NewAccount();
    EXPECT_EQ(Run(a, 500, 1700000000)[5], "3;1");
    EXPECT_EQ(Run(a, 900, 1700000000)[5], "3;1");
    EXPECT_EQ(List("lb/high"), (std::vector<Row>{{1, a.name, 900}}));
    EXPECT_EQ(List("lb/total"), (std::vector<Row>{{1, a.name, 1400}}));
}

TEST_F(BoardRoutesTest, AnAcceptedBestIsKeptInTheSaveCopy) {
    const Account a = NewAccount();
    Upload(a, 5000, client_.RunText(a.id, 1700000000, 5000), 5000, client_.TotalText(a.id, 5000), 1);
    // The next title refresh brings the best back, so the game's best is never lowered by it.
    const auto title = server_.Get("/?r=player/title&sekey=" + board_client::Encode(a.sekey) +
                                   "&picversion=0&flagversion=0&configversion=1");
    const std::string plain = client_.Cipher().Decode(title.body, shared_.saveDataKey);
    const auto record = board_client::Split(board_client::Split(plain, '\r')[0], ';');
    ASSERT_EQ(record.size(), 16u) << plain;
    EXPECT_EQ(record[8], "5000");
    EXPECT_EQ(record[9], "5000");
}

TEST_F(BoardRoutesTest, ASaveUploadPutsNoScoresOnTheBoards) {
    const Account a = NewAccount();
    const std::string forged = "900000000000000000;10;1;20;0;100.5;0;0;900000000000000000;1;3;0;5;0;12.5";
    const auto reply = server_.Get("/?r=player/save&sekey=" + board_client::Encode(a.sekey) +
                                   "&savedata=" + board_client::Encode(client_.Cipher().Encode(forged, shared_.saveDataKey)));
    EXPECT_EQ(reply.body, "0");
    EXPECT_TRUE(List("lb/total").empty());
    EXPECT_TRUE(List("lb/high").empty());
}

TEST_F(BoardRoutesTest, AnIncrementResentAfterALostReplyCountsOnce) {
    const Account a = NewAccount();
    // The first run's 700 counts, but its reply is lost: the game sends it again with the next run's save,
    // then with the run after that added (700 + 300).
    const std::string first = client_.TotalTextAt(a.id, 700, 700);
    EXPECT_EQ(Upload(a, 0, "", 700, first, 1)[5], "0;1");
    EXPECT_EQ(Upload(a, 0, "", 700, first, 2)[5], "0;2");
    EXPECT_EQ(Upload(a, 0, "", 1000, client_.TotalTextAt(a.id, 1000, 1000), 3)[5], "0;1");
    // The board holds the sum of the runs.
    EXPECT_EQ(List("lb/total"), (std::vector<Row>{{1, a.name, 1000}}));
}

TEST_F(BoardRoutesTest, ScoresBeyondWhatTheirRunsCanScoreAreRefused) {
    const Account a = NewAccount();
    const std::uint64_t huge = 900000000000000000;
    struct Case {
        const char* what;
        std::string highdata;
        std::uint64_t score;
    };
    const Case cases[] = {
        // A big fish gives 1200: 10 of them make no 20000.
        {"more than its pickups give", client_.RunTextOf("0,10,0,0," + std::to_string(a.id) + ",1700000000,20000,d,500", 1700000000), 20000},
        // 500 units hold no million pickups.
        {"more pickups than its distance holds", client_.RunTextOf("0,1000000,0,0," + std::to_string(a.id) + ",1700000000,1200000000,d,500", 1700000000), 1200000000},
        // Bonus points need a multiplier: no snow, no bonus time.
        {"bonus points without a bonus time", client_.RunTextOf("0,0,10,29," + std::to_string(a.id) + ",1700000000,5900,d,500", 1700000000), 5900},
        // 60 snow raise the multiplier to 2 at most, over the pickups 500 units hold beside the snow.
        {"more bonus points than the multiplier gives", client_.RunTextOf("0,0,7100,60," + std::to_string(a.id) + ",1700000000,2136000,d,500", 1700000000), 2136000},
        {"a score beyond any run", client_.RunTextOf("0,0,0,0," + std::to_string(a.id) + ",1700000000," + std::to_string(huge) + ",d,500", 1700000000), huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Upload(a, c.score, c.highdata, 0, "")[5], "-1;0");
    }
    // An increment of 9 * 10^17 from runs of 10000 units.
    EXPECT_EQ(Upload(a, 0, "", huge, client_.TotalTextAt(a.id, huge, huge))[5], "0;-1");
    EXPECT_TRUE(List("lb/high").empty());
    EXPECT_TRUE(List("lb/total").empty());
}

// The counts of bot runs of the real game (seed 7, one, three and six and a half minutes): the bonus
// multiplier reaches 2, 6 and 18, so most of the longest run's score is bonus points. Sent without a
// recording, their pickups and distances alone must account for best and total.
TEST_F(BoardRoutesTest, GenuineRunsOfSeveralLengthsPassTheBounds) {
    struct Case {
        const char* counts;  // fish, big fish, bonus points, snow
        std::uint64_t score;
        double distance;
    };
    const Case cases[] = {
        {"471,7,336,60", 143460, 289.76},
        {"1894,20,3088,202", 1084240, 1172.78},
        {"5440,65,35175,549", 11011800, 3808.57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const Account a = NewAccount();
        const std::string highdata = client_.RunTextOf(std::string(c.counts) + "," + std::to_string(a.id) +
                                                           ",1700000000," + std::to_string(c.score) + ",device-1," +
                                                           board_client::Client::Decimal(c.distance),
                                                       1700000000);
        const std::string totaldata = client_.TotalTextAt(a.id, c.score, c.score, "device-1", c.distance);
        EXPECT_EQ(Upload(a, c.score, highdata, c.score, totaldata)[5], "3;1");
    }
}

TEST_F(BoardRoutesTest, RanksAreDenseAndTiesKeepTheOrderOfTheAccounts) {
    std::vector<Account> p;
    for (int i = 0; i < 5; ++i) p.push_back(NewAccount());
    const std::uint64_t best[] = {300, 500, 500, 100};
    for (int i = 0; i < 4; ++i) Run(p[i], best[i], 1700000000 + i);

    const std::vector<Row> top{{1, p[1].name, 500}, {2, p[2].name, 500}, {3, p[0].name, 300}};
    std::vector<Row> all = top;
    all.push_back({4, p[3].name, 100});
    EXPECT_EQ(List("lb/high"), all);
    EXPECT_EQ(List("lb/total"), all);

    // Outside the top three the player's own row carries the world rank; without a score, none.
    std::vector<Row> fourth = top;
    fourth.push_back({4, p[3].name, 100});
    EXPECT_EQ(PlayerBoard("player/high-rank", p[3]), fourth);
    std::vector<Row> none = top;
    none.push_back({kNoRank, p[4].name, 0});
    EXPECT_EQ(PlayerBoard("player/total-rank", p[4]), none);
    // Inside the top three the player's row follows the top three.
    EXPECT_EQ(PlayerBoard("player/high-rank", p[2]).back(), (Row{2, p[2].name, 500}));
}

TEST_F(BoardRoutesTest, ListsHoldTheTopHundred) {
    std::vector<Account> p;
    for (int i = 0; i < 102; ++i) {
        p.push_back(NewAccount());
        Upload(p.back(), 0, "", 1000 + i, client_.TotalText(p.back().id, 1000 + i));
    }
    const auto rows = List("lb/total");
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front(), (Row{1, p[101].name, 1101}));
    EXPECT_EQ(rows.back(), (Row{100, p[2].name, 1002}));
    EXPECT_EQ(PlayerBoard("player/total-rank", p[0]).back(), (Row{102, p[0].name, 1000}));
}

TEST_F(BoardRoutesTest, SessionAndParameterErrors) {
    const Account a = NewAccount();
    EXPECT_EQ(server_.Get(board_client::Client::RankQuery("player/high-rank", "not-a-session")).body, "-1");
    EXPECT_EQ(server_.Get(board_client::Client::RankQuery("player/total-rank", "")).body, "-1");
    EXPECT_EQ(server_.Get(board_client::Client::ResultQuery("nope", 1, "", 1, "", "")).body, "-1");
    EXPECT_EQ(server_.Get("/?r=player/high-rank").status, 400);
    EXPECT_EQ(server_.Get("/?r=player/result&sekey=" + a.sekey + "&highscore=12x&highdata=&totalscore=1&totaldata=&savedata=").status, 400);
    EXPECT_EQ(server_.Get("/?r=player/result&sekey=" + a.sekey + "&highscore=-5&highdata=&totalscore=1&totaldata=&savedata=").status, 400);
    EXPECT_EQ(server_.Get("/?r=player/result&sekey=" + a.sekey + "&highscore=1&highdata=&totalscore=1&totaldata=").status, 400);
    // An unreadable save still lets a checked increment count.
    const auto reply = server_.Get(board_client::Client::ResultQuery(a.sekey, 0, "", 40, client_.TotalText(a.id, 40), "junk"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(List("lb/total"), (std::vector<Row>{{1, a.name, 40}}));
}

}  // namespace
