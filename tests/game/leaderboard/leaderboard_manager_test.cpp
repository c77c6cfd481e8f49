// The board rules of the leaderboard manager: stored boards, server boards, the local rank checks, the
// arrows, the result reply and the ordinal ranks.
#include <gtest/gtest.h>

#include "game/leaderboard/int_extensions.h"
#include "tests/game/leaderboard/leaderboard_world.h"

namespace {

using namespace board_test;
using Rows = std::vector<LeaderboardRecord>;

// Rows as "rank name score" texts, so a failure shows the whole board.
std::vector<std::string> Show(const Rows& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(std::to_string(r.rank) + " " + r.name + " " + std::to_string(r.score));
    return out;
}

// The last digit picks the suffix except in the teens: 21 gives "21st" and 101 gives "101st", but
// 11 to 13, 111 and 112 take "th". The unranked number 99999999 gets no special treatment here, so
// a caller that wants "-" has to choose it itself.
TEST(IntExtensions, OrdinalSuffixes) {
    const std::pair<int, const char*> cases[] = {{1, "1st"},     {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                 {11, "11th"},   {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                 {22, "22nd"},   {23, "23rd"}, {101, "101st"}, {111, "111th"},
                                                 {112, "112th"}, {0, "0th"},   {99999999, "99999999th"}};
    for (const auto& [number, text] : cases) EXPECT_EQ(IntExtensions::ToStringWithSuffix(number), text) << number;
}

TEST(LeaderboardManagerTest, FreshInstallShowsThePlaceholderBoards) {
    BoardWorld w;
    // A board here is three leading places and, at the end, the player's own row, which starts
    // with the number for "no rank" and a score of 0.
    EXPECT_EQ(Show(w.manager->records), (std::vector<std::string>{"1 Tobble 1100003 1300000", "2 Tobble 1100002 1200000",
                                                                  "3 Tobble 1100001 1100000", "99999999 Tobble 1100000 0"}));
    EXPECT_EQ(Show(w.manager->totals), (std::vector<std::string>{"1 Tobble 1100003 3000000", "2 Tobble 1100002 2000000",
                                                                 "3 Tobble 1100001 1000000", "99999999 Tobble 1100000 0"}));
    EXPECT_EQ(w.manager->MyHighRank(), 0);  // no row carries the account's name yet
    // Drawn at once: names and grouped scores, the player's rank as an ordinal ("-" while unranked).
    EXPECT_EQ(w.Texts(w.ui->worldNameLabel)[0], "Tobble 1100003");
    EXPECT_EQ(w.Texts(w.ui->worldScoreLabel)[1], "1,200,000");
    EXPECT_EQ(w.ui->worldRankLabel[3]->text, "-");

    // SyncName gives the last row the account's name, by which the player is looked up. Before it
    // MyHighRank returned 0 for "no such row"; afterwards it returns kNoRank, meaning that the row
    // is there but has no place. Callers have to tell the two apart.
    w.manager->SyncName();
    EXPECT_EQ(w.manager->records.back().name, kMe);
    EXPECT_EQ(w.manager->MyHighRank(), kNoRank);
    EXPECT_EQ(w.manager->MyHighscore(), 0u);
    // The boards are stored with the player's name and come back in the next scene.
    w.Reopen();
    EXPECT_EQ(w.manager->totals.back().name, kMe);
    EXPECT_EQ(w.prefs().GetString("PlayerName"), kMe);
    // The number in a stored key is the zero-based row, so record_name3 belongs to the fourth row,
    // the player's.
    EXPECT_EQ(w.prefs().GetString("record_name3"), kMe);
}

TEST(LeaderboardManagerTest, ServerBoardsReplaceTheStoredOnes) {
    const Rows three{BoardWorld::Row(1, "Ann", 900), BoardWorld::Row(2, "Bob", 800), BoardWorld::Row(3, "Cy", 700)};
    Rows four = three;
    four.push_back(BoardWorld::Row(57, kMe, 300));
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> board;
    };
    const std::vector<std::string> threeShown{"1 Ann 900", "2 Bob 800", "3 Cy 700"};
    std::vector<std::string> withMe = threeShown;
    // A three-row board without the player is completed with a row for them: kNoRank, which prints
    // as 99999999, and a score of 0.
    withMe.push_back("99999999 Me 0");
    std::vector<std::string> fourShown = threeShown;
    fourShown.push_back("57 Me 300");
    const Case cases[] = {
        {"three rows get the player's row", BoardWorld::BoardText(three), withMe},
        {"four rows are used as they are", BoardWorld::BoardText(four), fourShown},
        {"two rows stay two", BoardWorld::BoardText({three[0], three[1]}), {"1 Ann 900", "2 Bob 800"}},
        {"a short board ending with the player's row gets no second one",
         BoardWorld::BoardText({three[0], three[1], BoardWorld::Row(3, kMe, 600)}), {"1 Ann 900", "2 Bob 800", "3 Me 600"}},
        {"no final line feed", "1\nAnn\n900\n2\nBob\n800\n3\nCy\n700", withMe},
        {"a left-over line is ignored", BoardWorld::BoardText(four) + "5\nDan", fourShown},
        {"a malformed score empties the board", "1\nAnn\n900\n2\nBob\n8x0\n3\nCy\n700\n", {}},
        {"a malformed rank empties the board", "1\nAnn\n900\nsecond\nBob\n800\n3\nCy\n700\n", {}},
        {"a negative score empties the board", "1\nAnn\n-900\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world starts from the four placeholder rows, so an expected empty board proves
        // that a malformed reply clears what was there. Good rows are lost with the bad one: "8x0"
        // in Bob's row drops Ann's too.
        BoardWorld w;
        w.manager->HandleHighscoreData(c.text);
        w.manager->HandleTotalscoreData(c.text);
        EXPECT_EQ(Show(w.manager->records), c.board);
        EXPECT_EQ(Show(w.manager->totals), c.board);
    }
    // An empty text changes nothing.
    BoardWorld w;
    // An empty text differs from a malformed one: the four placeholder rows stay, whereas a bad
    // number would clear them.
    w.manager->HandleHighscoreData("");
    EXPECT_EQ(w.manager->records.size(), 4u);
    EXPECT_EQ(w.manager->records[0].name, "Tobble 1100003");
}

struct ReachCase {
    const char* what;
    Rows board;
    std::uint64_t score;
    std::vector<std::string> after;
    // These are rows of the board counted from 1, not world ranks: 1 to 3 are the leaders and 4 is
    // the player's own row, even when that row says rank 40.
    int effTo, effFrom;          // what the result screen was told (0: nothing)
    std::string effectLabelText;  // the score the player's labels show before the count-up
};

// The last record goes to label row 3 and those before it fill rows 0 to 2, so a lone record
// leaves the upper rows blank, and the player in both of two records appears in rows 0 and 3. Rows
// without a record are emptied, not left with the placeholder texts drawn at the start.
TEST(LeaderboardBoardView, TheLastRowIsThePlayersOwnRowHoweverShortTheBoard) {
    struct Case {
        Rows board;
        std::vector<std::string> names, scores;  // rows 0-2 names; rows 0-3 scores
        std::string rank;                         // row 3's rank label
    };
    const Case cases[] = {
        {{}, {"", "", ""}, {"", "", "", ""}, ""},
        {{BoardWorld::Row(1, kMe, 50)}, {"", "", ""}, {"", "", "", "50"}, "1st"},
        {{BoardWorld::Row(1, kMe, 50), BoardWorld::Row(1, kMe, 50)}, {"Me", "", ""}, {"50", "", "", "50"}, "1st"},
        {{BoardWorld::Row(1, "Ann", 90), BoardWorld::Row(2, "Bob", 80), BoardWorld::Row(kNoRank, kMe, 0)},
         {"Ann", "Bob", ""}, {"90", "80", "", "0"}, "-"},
        {{BoardWorld::Row(1, "Ann", 90), BoardWorld::Row(2, "Bob", 80), BoardWorld::Row(3, "Cy", 70), BoardWorld::Row(12, kMe, 20)},
         {"Ann", "Bob", "Cy"}, {"90", "80", "70", "20"}, "12th"},
    };
    for (const Case& c : cases) {
        BoardWorld w;
        w.manager->records = c.board;
        w.ui->UpdateHighDisplay();
        const auto names = w.Texts(w.ui->worldNameLabel);
        const auto scores = w.Texts(w.ui->worldScoreLabel);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(names[i], c.names[i]) << c.board.size() << " rows, row " << i;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(scores[i], c.scores[i]) << c.board.size() << " rows, row " << i;
        EXPECT_EQ(w.ui->worldRankLabel[3]->text, c.rank) << c.board.size() << " rows";
    }
}

// A score has to be strictly greater to count, against the own row and the leaders alike. When it
// beats a leader, the player is inserted at that place, the rows below move down and the third
// drops out; the own row takes the same rank and score. With 900, 800 and 600 on top, 700 makes
// place 3, so "3 Me 700" stands twice.
TEST(LeaderboardManagerTest, HighscoreReach) {
    const auto R = BoardWorld::Row;
    const Rows top{R(1, "Ann", 900), R(2, "Bob", 800), R(3, "Cy", 600)};
    Rows mine500 = top;
    // The 550 case keeps rank 40, because the four rows say nothing about the scores between the
    // third place and the player, so a new world place can't be worked out from them.
    mine500.push_back(R(40, kMe, 500));
    const ReachCase cases[] = {
        {"the player overtakes the third row", mine500, 700,
         {"1 Ann 900", "2 Bob 800", "3 Me 700", "3 Me 700"}, 3, 4, "500"},
        {"a better own row outside the top three", mine500, 550,
         {"1 Ann 900", "2 Bob 800", "3 Cy 600", "40 Me 550"}, 4, 4, "500"},
        {"equal to the third row does not overtake it", mine500, 600,
         {"1 Ann 900", "2 Bob 800", "3 Cy 600", "40 Me 600"}, 4, 4, "500"},
        {"equal to the own score changes nothing", mine500, 500,
         {"1 Ann 900", "2 Bob 800", "3 Cy 600", "40 Me 500"}, 0, 0, ""},
        {"below the own score changes nothing", mine500, 10,
         {"1 Ann 900", "2 Bob 800", "3 Cy 600", "40 Me 500"}, 0, 0, ""},
        {"from third to first", Rows{R(1, "Ann", 900), R(2, "Bob", 800), R(3, kMe, 600), R(3, kMe, 600)}, 1000,
         {"1 Me 1000", "2 Ann 900", "3 Bob 800", "1 Me 1000"}, 1, 3, "600"},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w;
        // The check compares with the rows loaded here. Run against the placeholder board it would
        // overtake nobody, since the third row there has 1100000 points, more than any score in
        // these cases.
        w.manager->HandleHighscoreData(BoardWorld::BoardText(c.board));
        w.manager->CheckHighscoreReach(c.score);
        EXPECT_EQ(Show(w.manager->records), c.after);
        EXPECT_EQ(w.manager->lastScore, c.score);
        // This is the third row's name from before the check: Cy in the 700 case, although Me
        // stands there afterwards.
        EXPECT_EQ(w.manager->lastThirdName, c.board[2].name);
        EXPECT_EQ(w.ui->highEffTo, c.effTo);
        EXPECT_EQ(w.ui->highEffFrom, c.effFrom);
        if (c.effTo > 0) {
            EXPECT_EQ(w.ui->highScore, c.score);
            // In the 700 case the records already hold 700 while the label still shows 500, where
            // the count-up begins. Redrawing the board in between would lose that start.
            EXPECT_EQ(w.ui->worldScoreLabel[3]->text, c.effectLabelText);
        }
        // Stored as it now stands.
        EXPECT_EQ(w.prefs().GetString("record_score3"), std::to_string(w.manager->records[3].score));
    }
}

TEST(LeaderboardManagerTest, TotalscoreReachTellsTheOvertakenScore) {
    const auto R = BoardWorld::Row;
    BoardWorld w;
    w.manager->HandleTotalscoreData(BoardWorld::BoardText({R(1, "Ann", 9000), R(2, "Bob", 8000), R(3, "Cy", 6000), R(12, kMe, 5000)}));
    // 8500 beats Bob's 8000 but not Ann's 9000, so the player enters at 2, Bob moves to 3 and Cy
    // drops out. The highscore check leaves the old own score on the label after an overtake; here
    // the beaten row's score is put there instead.
    w.manager->CheckTotalscoreReach(8500);
    EXPECT_EQ(Show(w.manager->totals), (std::vector<std::string>{"1 Ann 9000", "2 Me 8500", "3 Bob 8000", "2 Me 8500"}));
    EXPECT_EQ(w.ui->totalEffTo, 2);
    EXPECT_EQ(w.ui->totalEffFrom, 4);
    EXPECT_EQ(w.ui->totalScoreLabel[3]->text, "8,000");  // the overtaken row's score
    // Cy's score is kept from before the row left the board, and as grouped text rather than a
    // number.
    EXPECT_EQ(w.manager->lastThirdTotalScore, "6,000");

    // The own row outside the top three: its old score.
    BoardWorld v;
    v.manager->HandleTotalscoreData(BoardWorld::BoardText({R(1, "Ann", 9000), R(2, "Bob", 8000), R(3, "Cy", 6000), R(12, kMe, 5000)}));
    v.manager->CheckTotalscoreReach(5500);
    EXPECT_EQ(v.ui->totalEffTo, 4);
    EXPECT_EQ(v.ui->totalAfter, 0);  // no after effect outside the top three
    EXPECT_EQ(v.ui->totalScoreLabel[3]->text, "5,000");
}

TEST(LeaderboardManagerTest, ArrowsCompareWithThePreviousScene) {
    const auto R = BoardWorld::Row;
    struct Case {
        // The arrow is an index: 0 for a better, that is smaller, rank, 1 for a worse one and -1
        // for none. Going from 80 to 57 gives 0, from 80 to 90 gives 1.
        int rank, lastRank, arrow;
    };
    for (const Case c : {Case{57, 80, 0}, Case{80, 80, -1}, Case{90, 80, 1}}) {
        SCOPED_TRACE(c.rank);
        BoardWorld w;
        w.manager->lastHighRank = c.lastRank;
        w.manager->HandleHighscoreData(BoardWorld::BoardText({R(1, "A", 9), R(2, "B", 8), R(3, "C", 7), R(c.rank, kMe, 5)}));
        EXPECT_EQ(w.manager->GetHighRankArrowIndex(), c.arrow);
        w.ui->UpdateHighRankArrow();
        EXPECT_EQ(w.ui->highscoreRankArrows[0]->activeSelf(), c.arrow == 0);
        EXPECT_EQ(w.ui->highscoreRankArrows[1]->activeSelf(), c.arrow == 1);
    }
    BoardWorld w;
    // This board has no row for the player, so there is no rank to compare and no arrow to show.
    w.manager->HandleHighscoreData(BoardWorld::BoardText({R(1, "A", 9), R(2, "B", 8)}));
    EXPECT_EQ(w.manager->GetHighRankArrowIndex(), -1);
}

TEST(LeaderboardManagerTest, LastRanksLiveAcrossScenesAndEndWithTheSession) {
    const auto R = BoardWorld::Row;
    BoardWorld w;
    w.manager->HandleHighscoreData(BoardWorld::BoardText({R(1, "A", 9), R(2, "B", 8), R(3, "C", 7), R(57, kMe, 5)}));
    w.manager->HandleTotalscoreData(BoardWorld::BoardText({R(1, "A", 9), R(2, "B", 8), R(3, "C", 7), R(12, kMe, 5)}));
    w.Reopen();  // the scene ends: the ranks it ended with become the last ranks
    EXPECT_EQ(w.manager->lastHighRank, 57);
    EXPECT_EQ(w.manager->lastTotalRank, 12);
    // The stored board comes back with rank 57 and the last rank is 57 too, so no arrow shows
    // right after a scene change.
    EXPECT_EQ(w.manager->GetHighRankArrowIndex(), -1);

    // The reset reaches the manager's field and the stored preference; the first is checked for
    // the highscore, the second for the total. Without it the next session would be compared with
    // the ranks of the ended one.
    w.account->OnSessionExpire.Invoke("");
    EXPECT_EQ(w.manager->lastHighRank, kNoRank);
    EXPECT_EQ(w.prefs().GetInt("Leaderboard.lastTotalRank"), kNoRank);
}

TEST(LeaderboardManagerTest, SyncNameRenamesThePlayersRows) {
    const auto R = BoardWorld::Row;
    BoardWorld w;
    w.manager->HandleHighscoreData(BoardWorld::BoardText({R(1, "A", 9), R(2, "Old", 8), R(3, "C", 7), R(2, "Old", 8)}));
    w.account->myName = "New";
    // Raising the event is enough, SyncName isn't called here. The account was named Me before,
    // which no row carries, so the rows can't be matched by that name; both copies of the player's
    // row still change together.
    w.account->OnNameChanged.Invoke("New");
    EXPECT_EQ(Show(w.manager->records), (std::vector<std::string>{"1 A 9", "2 New 8", "3 C 7", "2 New 8"}));
}

TEST(LeaderboardManagerTest, ResultReplyBlocks) {
    const auto R = BoardWorld::Row;
    const std::string before = BoardWorld::BoardText({R(1, "A", 9), R(2, "B", 8), R(3, "C", 7), R(9, kMe, 5)});
    const std::string after = BoardWorld::BoardText({R(1, "A", 9), R(2, "B", 8), R(3, "C", 7), R(8, kMe, 6)});
    struct Case {
        const char* what;
        std::string reply;
        bool ok;
        std::uint64_t total;
        bool bestCounted = true;
        bool totalCounted = true;
        bool bestDropped = false;  // never counted: the pending upload is dropped and the player told
    };
    // Carriage returns separate the blocks: two boards to apply, the friends' text, then two later
    // boards. The reported total is the score in the fifth block's last row, so 6 here and not the
    // 5 of the earlier boards. A sixth block, when present, holds the verdicts as "best;total";
    // without it both count as confirmed.
    const std::string five = before + "\r" + before + "\rfriends\r" + after + "\r" + after;
    const Case cases[] = {
        {"the fifth block ends with a line feed", five, true, 6},
        {"the fifth block's score is not a number", before + "\r" + before + "\r\r" + after + "\rx", true, 0},
        {"four blocks", before + "\r" + before + "\r\r" + after, false, 0},
        {"nothing", "", false, 0},
        // The verdicts: a refused best or total stays pending; counted now or before is confirmed.
        {"the best refused", five + "\r-1;1", true, 6, false, true},
        {"the total refused", five + "\r2;-1", true, 6, true, false},
        {"nothing sent", five + "\r0;0", true, 6, true, true},
        // The best's replay: verified, counted unverified, not checked now (pending), and never to count.
        {"the best verified", five + "\r1;1", true, 6, true, true},
        {"the best counted unverified", five + "\r3;1", true, 6, true, true},
        {"the best not checked now", five + "\r-5;1", true, 6, false, true},
        {"the replay ended otherwise", five + "\r-2;1", true, 6, false, true, true},
        {"content the server cannot replay", five + "\r-3;1", true, 6, false, true, true},
        {"a recording over the caps", five + "\r-4;-1", true, 6, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardWorld w;
        bool called = false;
        bool result = false;
        // No case expects 99, so a total of 0 has to come from the callback and can't be a
        // leftover.
        std::uint64_t total = 99;
        std::string friends;
        const bool read = w.manager->HandleResultText(c.reply, [&](bool ok, std::string f, std::string, std::string, std::uint64_t t) {
            called = true, result = ok, total = t, friends = std::move(f);
        });
        // The return value and the callback go together: with fewer than five blocks the call
        // returns false and the callback isn't run, so the caller has to act on the return value.
        EXPECT_EQ(read, c.ok);
        EXPECT_EQ(called, c.ok);
        if (!c.ok) continue;
        EXPECT_TRUE(result);
        EXPECT_EQ(total, c.total);
        EXPECT_EQ(w.manager->lastBestCounted, c.bestCounted);
        EXPECT_EQ(w.manager->lastTotalCounted, c.totalCounted);
        EXPECT_EQ(w.manager->lastBestDropped, c.bestDropped);
        if (c.bestDropped) {
            // The verdicts are the last block, so the text after the last carriage return begins
            // with the best's code. From "-2;1" two characters give "-2", and the message has to
            // contain "[player/result -2]".
            const std::string code = "player/result " + c.reply.substr(c.reply.rfind('\r') + 1, 2);
            EXPECT_NE(w.ui->lastConnectError.find("[" + code + "]"), std::string::npos) << w.ui->lastConnectError;
        }
        // Rank 9 comes from the boards at the front of the reply; the later ones, where the player
        // is 8th, have not replaced it.
        EXPECT_EQ(w.manager->MyHighRank(), 9);  // blocks 0 and 1 are applied at once
    }
}

TEST(LeaderboardManagerTest, WithoutNetworkOrSessionNothingIsSent) {
    BoardWorld w(BoardWorld::Options{.online = false});
    w.account->sekey = "a-session";
    bool called = false, result = true;
    w.manager->ResultHandle(100, "data", "seed 1\n", 100, "total", "save", [&](bool ok, std::string, std::string, std::string, std::uint64_t) {
        called = true, result = ok;
    });
    // The world isn't stepped before this, so the callback must have run inside ResultHandle
    // itself. A session is set above, which leaves the missing network as the cause.
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    EXPECT_EQ(w.ui->lastConnectError, LeaderboardUI::kNoNetworkText);

    w.SetOnline(true);
    w.account->sekey.clear();
    // With the network back but no session, the fetch gives up before it counts as loading and
    // reports a different error.
    w.manager->GetScoreFromServer();
    EXPECT_FALSE(w.manager->isLoading);
    EXPECT_EQ(w.ui->lastConnectError, "Fail to connect the server.\n[NoSession]");
}

}  // namespace
