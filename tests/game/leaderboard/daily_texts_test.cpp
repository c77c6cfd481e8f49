// The daily run's replies as the server writes them: the day's board with its ghost, and a run's daily rank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/leaderboard/daily_manager.h"
#include "game/leaderboard/daily_texts.h"

namespace {

using TarnCore::Leaderboard::DailyBoard;
using TarnCore::Leaderboard::DailyRank;

// Samples normally lie one step, 2 frames, apart, but the last may come sooner: here 2 to 3.
// Replies append this text after the ghost's "name;score" line.
const std::string kGhost = "# floebolt ghost track\nstep 2\n0 0.000 0.000 run\n2 1.000 0.500 jump\n3 1.500 0.000 die\n";

TEST(DailyBoardTest, AFullReplyGivesTheDayTheRowsAndTheGhost) {
    // Carriage returns part the reply into the day line, the rows at three lines each (rank, name,
    // score), and the ghost. The seed is the largest 64-bit value, so reading it through a signed
    // or floating type would fail.
    const auto parsed = DailyBoard::Parse("2027-01-01;18446744073709551615;3600\r1\nAnn\n5000\n2\nBo\n4000\n\rAnn;5000\n" + kGhost);
    ASSERT_TRUE(parsed.board) << parsed.error;
    const DailyBoard& board = *parsed.board;
    EXPECT_EQ(board.day, "2027-01-01");
    EXPECT_EQ(board.seed, 18446744073709551615ull);
    EXPECT_EQ(board.secondsLeft, 3600);
    ASSERT_EQ(board.rows.size(), 2u);
    EXPECT_EQ(board.rows[1].name, "Bo");
    EXPECT_EQ(board.rows[1].rank, 2);
    EXPECT_EQ(board.rows[1].score, 4000u);
    EXPECT_EQ(board.ghostName, "Ann");
    EXPECT_EQ(board.ghostScore, 5000u);
    ASSERT_TRUE(board.ghost);
    // The end is the frame of the last sample, 3, not a whole number of steps.
    EXPECT_EQ(board.ghost->EndFrame(), 3);
    EXPECT_TRUE(board.ghostError.empty());
}

TEST(DailyBoardTest, AnEmptyDayHasNoRowsAndNoGhost) {
    // The second reply has no ghost block at all, the others an empty one; both mean no ghost and
    // no error. They also cover the accepted limits: 86400 and 0 seconds left, and a seed of 0.
    for (const char* reply : {"2027-01-01;7;86400\r\r", "2027-01-01;7;0\r", "2027-12-31;0;5\r\r"}) {
        const auto parsed = DailyBoard::Parse(reply);
        ASSERT_TRUE(parsed.board) << reply << ": " << parsed.error;
        EXPECT_TRUE(parsed.board->rows.empty()) << reply;
        EXPECT_FALSE(parsed.board->ghost) << reply;
        EXPECT_TRUE(parsed.board->ghostError.empty()) << reply;
    }
}

TEST(DailyBoardTest, ANameWithASemicolonKeepsItAndTheScoreIsTheLastField) {
    // Split at the last semicolon, "A;nn;12" gives the name A;nn and the score 12. The rows block
    // is empty here, which does not stop the ghost from being read.
    const auto parsed = DailyBoard::Parse("2027-01-01;7;10\r\rA;nn;12\n" + kGhost);
    ASSERT_TRUE(parsed.board && parsed.board->ghost) << parsed.error;
    EXPECT_EQ(parsed.board->ghostName, "A;nn");
    EXPECT_EQ(parsed.board->ghostScore, 12u);
}

TEST(DailyBoardTest, ADayLineThatDoesNotReadRefusesTheReply) {
    // Several cases sit just past a limit: 18446744073709551616 is one more than 64 bits hold, and
    // 86401 one more than the seconds in a day. Numbers must be bare digits, so signs and spaces
    // are refused, and the date needs its two-digit month and day.
    const struct {
        const char* reply;
        const char* reason;
    } cases[] = {
        {"", "no rows block"},
        {"2027-01-01;7;10", "no rows block"},
        {"2027-01-01;7\r\r", "day;seed;seconds"},
        {"2027-01-01;7;10;1\r\r", "day;seed;seconds"},
        {"2027-1-01;7;10\r\r", "YYYY-MM-DD"},
        {"2027-13-01;7;10\r\r", "YYYY-MM-DD"},
        {"2027-01-00;7;10\r\r", "YYYY-MM-DD"},
        {"2027/01/01;7;10\r\r", "YYYY-MM-DD"},
        {"2027-01-01;-7;10\r\r", "seed"},
        {"2027-01-01;+7;10\r\r", "seed"},
        {"2027-01-01;;10\r\r", "seed"},
        {"2027-01-01;18446744073709551616;10\r\r", "seed"},
        {"2027-01-01;7;-1\r\r", "time left"},
        {"2027-01-01;7;86401\r\r", "time left"},
        {"2027-01-01;7; 10\r\r", "time left"},
        {"-1", "no rows block"},
    };
    for (const auto& c : cases) {
        const auto parsed = DailyBoard::Parse(c.reply);
        EXPECT_FALSE(parsed.board) << c.reply;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.reply << ": " << parsed.error;
    }
}

TEST(DailyBoardTest, UnreadableRowsOrGhostLeaveThemOutButKeepTheDay) {
    // Rows and ghost are judged separately: the first case loses its rows but keeps the ghost, the
    // others the reverse. In the last, frames 0 and 3 lie further apart than the step of 2. Its
    // track also holds a carriage return, yet the reason given is the gap, so the ghost block is
    // not split again there.
    const struct {
        std::string reply;
        bool rows;
        bool ghost;
        const char* ghostReason;  // empty: no ghost error
    } cases[] = {
        {"2027-01-01;7;10\r1\nAnn\nlots\n\rAnn;5\n" + kGhost, false, true, ""},
        {"2027-01-01;7;10\r1\nAnn\n5\n\rAnn;five\n" + kGhost, true, false, "name;score"},
        {"2027-01-01;7;10\r1\nAnn\n5\n\r;5\n" + kGhost, true, false, "name;score"},
        {"2027-01-01;7;10\r1\nAnn\n5\n\rAnn5\n" + kGhost, true, false, "name;score"},
        {"2027-01-01;7;10\r1\nAnn\n5\n\rAnn;5", true, false, "no track"},
        {"2027-01-01;7;10\r1\nAnn\n5\n\rAnn;5\n# floebolt ghost track\nstep 2\n", true, false, "no samples"},
        {"2027-01-01;7;10\r1\nAnn\n5\n\rAnn;5\n# floebolt ghost track\nstep 2\n0 0 0 run\r\n3 0 0 run\n", true, false,
         "more than one step"},
    };
    for (const auto& c : cases) {
        const auto parsed = DailyBoard::Parse(c.reply);
        ASSERT_TRUE(parsed.board) << c.reply << ": " << parsed.error;
        EXPECT_EQ(!parsed.board->rows.empty(), c.rows) << c.reply;
        // Empty rows alone could mean a day without runs; this flag tells an unreadable block from
        // that.
        EXPECT_EQ(parsed.board->rowsMalformed, !c.rows) << c.reply;
        EXPECT_EQ(parsed.board->ghost.has_value(), c.ghost) << c.reply;
        EXPECT_NE(parsed.board->ghostError.find(c.ghostReason), std::string::npos) << c.reply << ": " << parsed.board->ghostError;
        // Needed beside the line above, because searching for an empty reason succeeds in any
        // text; only this one proves that a good ghost carries no error.
        EXPECT_EQ(parsed.board->ghostError.empty(), std::string(c.ghostReason).empty()) << c.reply;
        // In some of these cases the name itself was readable, as with Ann and a missing track; it
        // must still not remain without a ghost.
        if (!c.ghost) {
            EXPECT_TRUE(parsed.board->ghostName.empty()) << c.reply;
        }
    }
}

TEST(DailyRankTest, EveryResultTheServerSendsReads) {
    // The fields are result, rank, best score and number of players. Negative results are refusals
    // and may still carry numbers, as "-4;2;10;12" does; 0, 1 and 2 are not refusals.
    const struct {
        const char* reply;
        int result, rank;
        std::uint64_t best;
        int players;
        bool refusal;
    } cases[] = {
        {"0;0;0;0", DailyRank::NothingSent, 0, 0, 0, false},
        {"0;3;900;41", DailyRank::NothingSent, 3, 900, 41, false},
        {"1;3;5000;41", DailyRank::Kept, 3, 5000, 41, false},
        {"2;1;18446744073709551615;1", DailyRank::NotAbove, 1, 18446744073709551615ull, 1, false},
        {"-2;0;0;12", DailyRank::Mismatch, 0, 0, 12, true},
        {"-3;0;0;12", DailyRank::Content, 0, 0, 12, true},
        {"-4;2;10;12", DailyRank::Malformed, 2, 10, 12, true},
        {"-5;0;0;0", DailyRank::Busy, 0, 0, 0, true},
        {"-6;0;0;3", DailyRank::NotToday, 0, 0, 3, true},
    };
    for (const auto& c : cases) {
        const auto rank = DailyRank::Parse(c.reply);
        ASSERT_TRUE(rank) << c.reply;
        EXPECT_EQ(rank->result, c.result) << c.reply;
        EXPECT_EQ(rank->rank, c.rank) << c.reply;
        EXPECT_EQ(rank->best, c.best) << c.reply;
        EXPECT_EQ(rank->players, c.players) << c.reply;
        EXPECT_EQ(rank->isRefusal(), c.refusal) << c.reply;
        EXPECT_FALSE(rank->noSession) << c.reply;
    }
    // A reply without a session is the bare code. The same code with four fields, "-1;0;0;0", is
    // turned down in the next test.
    const auto none = DailyRank::Parse("-1");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->noSession);
    EXPECT_TRUE(none->isRefusal());
}

TEST(DailyRankTest, RepliesOfAnotherShapeAreNotRead) {
    // Each reply breaks one rule: the number of fields, an unknown result (7, 3, -7), a sign,
    // letter, space or newline in a number, a rank of 42 among 41 players, or a player count too
    // large for an int.
    for (const char* reply : {"", "1", "1;3;5000", "1;3;5000;41;9", "7;3;5000;41", "-1;0;0;0", "3;1;1;1",
                              "1;-3;5000;41", "1;3;-5000;41", "1;3;5000;-41", "1;x;5000;41", "1;3;5000;41\n",
                              "1;42;5000;41", "1; 3;5000;41", "-7", "1;3;5000;99999999999"}) {
        EXPECT_FALSE(DailyRank::Parse(reply)) << reply;
    }
}

}  // namespace

namespace {

using TarnCore::Leaderboard::DailyManager;

TEST(DailyRankLineTest, TheResultLineSaysTheRankOrTheRefusal) {
    // The parameters are a flat list of names and values in turn. Results 0 and 1 give the same
    // line; 2 adds the best score with its thousands grouped, 1234567 as 1,234,567. A refusal's
    // key ends in its code and takes no parameters, even when the reply carries a rank, as
    // "-5;4;100;12" does.
    const struct {
        const char* reply;
        const char* key;
        std::vector<std::string> params;
    } cases[] = {
        {"1;3;5000;41", "Daily Rank", {"rank", "3", "players", "41"}},
        {"0;3;5000;41", "Daily Rank", {"rank", "3", "players", "41"}},
        {"2;1;1234567;2", "Daily Not Above", {"rank", "1", "players", "2", "best", "1,234,567"}},
        {"-1", "player/daily-rank -1", {}},
        {"-2;0;0;12", "player/daily-rank -2", {}},
        {"-3;0;0;12", "player/daily-rank -3", {}},
        {"-4;0;0;12", "player/daily-rank -4", {}},
        {"-5;4;100;12", "player/daily-rank -5", {}},
        {"-6;0;0;3", "player/daily-rank -6", {}},
    };
    for (const auto& c : cases) {
        const auto rank = TarnCore::Leaderboard::DailyRank::Parse(c.reply);
        ASSERT_TRUE(rank) << c.reply;
        const DailyManager::Line line = DailyManager::RankLine(*rank);
        EXPECT_EQ(line.key, c.key) << c.reply;
        EXPECT_EQ(line.params, c.params) << c.reply;
    }
}

}  // namespace
