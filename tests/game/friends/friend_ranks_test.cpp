// Friends compete: who passed whom between two friend lists, the result's friend panel (cover, notices in
// their order, the ranking column with the player centred) and the run's milestones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/friends/friend_rank_item.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "tests/game/friends/friends_world.h"

namespace {

using namespace friends_test;
using TarnCore::Leaderboard::LeaderboardManager;
using TarnCore::Leaderboard::LeaderboardRecord;
using Scores = FriendManager::PlayerScores;

// Status defaults to 1, an accepted friend; cases that need a pending request pass 0. The name is
// built from the id, so tests reading labels can expect "Player a" for id "a".
FriendInfo Friend(const std::string& id, std::uint64_t high, std::uint64_t total = 0, int status = 1) {
    FriendInfo f;
    f.playerIdx = id;
    f.name = "Player " + id;
    f.status = status;
    f.highscore = high;
    f.totalscore = total;
    return f;
}

// Keeps the list's order, so comparing the result checks the order of the friends as well as who
// is in the list.
std::vector<std::string> Ids(const std::vector<FriendInfo>& list) {
    std::vector<std::string> ids;
    for (const FriendInfo& f : list) ids.push_back(f.playerIdx);
    return ids;
}

using Ranks = std::vector<std::string>;

TEST(FriendRankChanges, WhoPassedWhomInBestAndTotalScore) {
    // One comparison between two friend lists. The four expected lists pair a direction with a
    // score kind: up means the friend passed the player, down means the player passed the friend.
    struct Case {
        const char* what;
        FriendInfo before, after;
        Scores me;
        Ranks upHigh, downHigh, upTotal, downTotal;
    };
    // As the rows use them, the four numbers of the scores are the player's best now, the total
    // now, the best before the run and the run's score. Total before the run is total minus run
    // score: with {0, 1000, 0, 300} it is 700, so a friend at 800 was passed during the run, while
    // one at 650 was already behind. Passing is strict, so level scores give no notice, and a zero
    // best before the run turns off the check for passed bests.
    const Case cases[] = {
        {"a friend passes the player's best", Friend("x", 900), Friend("x", 1200), {1000, 0, 800, 0}, {"x"}, {}, {}, {}},
        {"a friend reaches the player's best exactly", Friend("x", 900), Friend("x", 1000), {1000, 0, 800, 0}, {}, {}, {}, {}},
        {"the player's run passes a friend's best", Friend("y", 900), Friend("y", 900), {1000, 0, 800, 0}, {}, {"y"}, {}, {}},
        {"no run yet", Friend("y", 900), Friend("y", 900), {1000, 0, 0, 0}, {}, {}, {}, {}},
        {"the run ends level with the friend", Friend("y", 1000), Friend("y", 1000), {1000, 0, 800, 0}, {}, {}, {}, {}},
        {"a friend passes the player's total", Friend("t", 0, 500), Friend("t", 0, 700), {0, 600, 0, 0}, {}, {}, {"t"}, {}},
        {"the run's total passes a friend's", Friend("t", 0, 800), Friend("t", 0, 800), {0, 1000, 0, 300}, {}, {}, {}, {"t"}},
        {"the friend stayed above the total before the run", Friend("t", 0, 650), Friend("t", 0, 650), {0, 1000, 0, 300}, {}, {}, {}, {}},
        // A run score above the total wraps the total before it to a huge number: nothing matches.
        {"a run score above the total", Friend("t", 0, 800), Friend("t", 0, 800), {0, 1000, 0, 2000}, {}, {}, {}, {}},
        {"a pending request", Friend("p", 900, 0, 0), Friend("p", 1200, 0, 0), {1000, 0, 800, 0}, {}, {}, {}, {}},
        {"both kinds at once", Friend("b", 900, 500), Friend("b", 1200, 700), {1000, 600, 800, 0}, {"b"}, {}, {"b"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, because the four lists keep their entries from one check to
        // the next and would carry an earlier case's friend over.
        FriendsWorld game;
        FriendManager& m = *game.manager;
        m.friends = {c.before};
        // The manager's own list is the earlier state and the argument the later one, so the
        // friends must be assigned before this call.
        m.CheckBreakRecord({c.after}, c.me);
        EXPECT_EQ(Ids(m.goUpHighFriends), c.upHigh);
        EXPECT_EQ(Ids(m.goDownHighFriends), c.downHigh);
        EXPECT_EQ(Ids(m.goUpTotalFriends), c.upTotal);
        EXPECT_EQ(Ids(m.goDownTotalFriends), c.downTotal);
    }
}

TEST(FriendRankChanges, AFriendNewInTheListRaisesNoNoticeAndAFriendStandsInOneListOfAKind) {
    FriendsWorld game;
    FriendManager& m = *game.manager;
    m.friends = {Friend("x", 900)};
    // The friend "new" stands far above the best of 1000, but without an earlier score under the
    // same id there is nothing to have passed from.
    m.CheckBreakRecord({Friend("x", 1200), Friend("new", 5000)}, {1000, 0, 800, 0});
    EXPECT_EQ(Ids(m.goUpHighFriends), Ranks{"x"});
    // Before the notices are shown the player passes x: x moves to the other list of its kind.
    m.friends = {Friend("x", 1200)};
    // The best rose from 1000 to 1500 and x stayed at 1200, between the two, so this time the
    // player did the passing. x has to leave the first list, or both notices would name the same
    // friend.
    m.CheckBreakRecord({Friend("x", 1200)}, {1500, 0, 1000, 1500});
    EXPECT_EQ(Ids(m.goUpHighFriends), Ranks{});
    EXPECT_EQ(Ids(m.goDownHighFriends), Ranks{"x"});
    // The lists keep what they hold across list replies that change nothing.
    m.CheckBreakRecord({Friend("x", 1200)}, {1500, 0, 0, 0});
    // With the best before the run at zero no passing is looked for, and the check doesn't clear
    // the lists first, so a notice still waiting to be shown survives.
    EXPECT_EQ(Ids(m.goDownHighFriends), Ranks{"x"});
}

// ---- milestones

TEST(FriendMilestones, TheFiveBestAboveThePlayerAndTheFiveBestBelowLowestFirst) {
    FriendsWorld game;
    FriendManager& m = *game.manager;
    // Around a best of 1000, seven of these lie above and two below, so the limit of five cuts
    // only the upper side.
    const std::uint64_t bests[] = {5000, 4000, 3000, 2000, 1500, 1200, 1100, 900, 800};
    for (std::uint64_t b : bests) m.friends.push_back(Friend("f" + std::to_string(b), b));
    m.friends.push_back(Friend("pending", 700, 0, 0));  // requests are never milestones
    m.PrepareMilestone(1000);
    std::vector<std::pair<std::uint64_t, int>> got;
    // The rank counts down from the top: 0 is the highest friend of all, 4 the fifth. Friends
    // below the player carry -1, as they are not among the ranked five.
    for (const FriendInfo& f : m.milestones) got.emplace_back(f.highscore, f.friendRank);
    // 1200 and 1100 stand above the player but below the five best: no milestones.
    EXPECT_EQ(got, (std::vector<std::pair<std::uint64_t, int>>{{800, -1}, {900, -1}, {1500, 4}, {2000, 3},
                                                                {3000, 2}, {4000, 1}, {5000, 0}}));
    ASSERT_TRUE(m.GetMilestone(0));
    // Preparing again rebuilds the list from the friends, so 800 can be handed out once more
    // whatever the call before took from it.
    m.PrepareMilestone(1000);
    EXPECT_EQ(m.GetMilestone(0)->highscore, 800u);
    EXPECT_EQ(m.GetMilestone(950)->highscore, 1500u);  // 900 is passed over and gone
    EXPECT_EQ(m.GetMilestone(1500)->highscore, 2000u); // level with a best is not passing it
    // No milestone lies above 5000, so this call uses up the remaining entries. That is why even a
    // score of 0 finds nothing afterwards, until the list is prepared again.
    EXPECT_FALSE(m.GetMilestone(5000));
    EXPECT_FALSE(m.GetMilestone(0)) << "the list ran out for this run";
}

TEST(FriendMilestones, BelowThePlayerOnlyTheFiveBestAndAFriendLevelWithThePlayerStandsTwiceWithoutRank) {
    FriendsWorld game;
    FriendManager& m = *game.manager;
    // Seven friends from 100 to 700, all below the player's 1000, to go over the limit of five on
    // the lower side.
    for (int i = 1; i <= 7; ++i) m.friends.push_back(Friend("low" + std::to_string(i), static_cast<std::uint64_t>(i * 100)));
    m.friends.push_back(Friend("level", 1000));
    m.PrepareMilestone(1000);
    std::vector<std::pair<std::string, int>> got;
    for (const FriendInfo& f : m.milestones) got.emplace_back(f.playerIdx, f.friendRank);
    // The friend level at 1000 counts on both sides. On the lower side it takes one of the five
    // places, leaving four for low7 down to low4, so low3 drops out. Its second entry comes from
    // the upper side, yet has no rank either.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"low4", -1}, {"low5", -1}, {"low6", -1}, {"low7", -1},
                                                              {"level", -1}, {"level", -1}}));
    m.friends.clear();
    // Preparing replaces the old milestones instead of adding to them, so an emptied friend list
    // leaves none behind.
    m.PrepareMilestone(1000);
    EXPECT_TRUE(m.milestones.empty());
    EXPECT_FALSE(m.GetMilestone(0));
}

// ---- the result's friend panel

class FriendPanelTest : public ::testing::Test {
protected:
    // The world is built in the initialiser list, before the body reaches for the account and
    // leaderboard singletons.
    FriendPanelTest() : game({}, true) {
        auto& account = TarnCore::Account::AccountManager::Instance();
        account.myName = "Me";
        boards = &LeaderboardManager::Instance();
    }

    // Fills both boards with the player's single record. The total's record starts as a copy of
    // the best's, so name and player id match on both and only score and rank differ. Earlier
    // records are replaced, so a test can call this at any point.
    void SetMine(std::uint64_t high, int highRank, std::uint64_t total, int totalRank) {
        LeaderboardRecord best;
        best.name = "Me";
        best.score = high;
        best.rank = highRank;
        best.playerId = 7;
        LeaderboardRecord sum = best;
        sum.score = total;
        sum.rank = totalRank;
        boards->records = {best};
        boards->totals = {sum};
    }

    // The ranking column as the player reads it: "name score" per row, "-" for the fixed rows.
    std::vector<std::string> Column() const {
        std::vector<std::string> out;
        // Children are read in their order under the root, which is the order on screen. Rows that
        // are destroyed or hidden are passed over, so leftovers of an earlier build don't count.
        for (engine::GameObject* row : game.ui->rankRoot->gameObject().children()) {
            if (!row->alive() || !row->activeSelf()) continue;
            // The fixed rows are recognised by pointer and handled before the component lookup;
            // any other visible child is expected to carry a FriendRankItem, whose labels are read
            // without a null check.
            if (row == game.ui->rankTop || row == game.ui->rankBottom) {
                out.push_back(row->name());
                continue;
            }
            const auto* item = row->GetComponent<FriendRankItem>();
            out.push_back(item->nameLabel->text + " " + item->scoreLabel->text);
        }
        return out;
    }

    // Which notice panel is open: "up total", "down total", "up best", "down best", or "" for none.
    std::string OpenNotice() const {
        // Names of open panels are joined, so two panels open at once give a string such as "up
        // totalup best", which matches no expected single name and fails the test.
        const std::pair<const FriendUI::NoticePanel*, const char*> panels[] = {
            {&game.ui->goUpTotalUI, "up total"}, {&game.ui->goDownTotalUI, "down total"},
            {&game.ui->goUpUI, "up best"},       {&game.ui->goDownUI, "down best"}};
        std::string open;
        for (const auto& [panel, name] : panels)
            if (panel->root->activeSelf()) open += name;
        return open;
    }

    FriendsWorld game;
    // Points at the singleton and is not owned by the fixture.
    LeaderboardManager* boards = nullptr;
};

TEST_F(FriendPanelTest, TheRankingPutsThePlayerAboveFriendsLevelWithThemAndCentresTheirRow) {
    SetMine(1000, 40, 200, 9);
    // b and c tie with the player's total of 200 and must come after them, in the order given
    // here. p would lead with 900 but is only a pending request, so it must not appear.
    game.manager->friends = {Friend("a", 10, 300), Friend("b", 20, 200), Friend("c", 30, 200), Friend("d", 40, 100),
                             Friend("p", 50, 900, 0)};
    // Besides filling the column this scrolls it. The middle of the player's row lies 2.5 rows, or
    // 125 units, from the top; less half the view, 100, the root must stand at 25.
    game.ui->TotalRankPressed();
    EXPECT_EQ(Column(), (std::vector<std::string>{"Top", "Player a 300", "Me 200", "Player b 200", "Player c 200",
                                                  "Player d 100", "Bottom"}));
    // The button on show is the one that leads to the other board, so the two swap whenever the
    // board changes.
    EXPECT_TRUE(game.ui->rankHighButton->activeSelf());
    EXPECT_FALSE(game.ui->rankTotalButton->activeSelf());
    // The player's row (the third, 50 units each from the top) is centred in the 200-unit view.
    EXPECT_FLOAT_EQ(game.ui->rankRoot->anchoredPosition.y, -100 + 2.5f * FriendsWorld::kRankRowHeight);
    // The player's rank comes from the board on display: 9 from the totals, not the 40 of the best
    // scores.
    EXPECT_EQ(game.ui->rankMe->rankLabel->text, "9th");

    // The best-score board: the player above everyone.
    game.ui->HighRankPressed();
    EXPECT_EQ(Column(), (std::vector<std::string>{"Top", "Me 1,000", "Player d 40", "Player c 30", "Player b 20",
                                                  "Player a 10", "Bottom"}));
    EXPECT_FALSE(game.ui->rankHighButton->activeSelf());
    // No friends: the player alone between the fixed rows; every friend above: the player last.
    game.manager->friends.clear();
    // Rebuilds from the current friends and keeps the board chosen last, so the player's row still
    // shows the best score, 1,000, and not the total.
    game.ui->UpdateRankDisplay();
    EXPECT_EQ(Column(), (std::vector<std::string>{"Top", "Me 1,000", "Bottom"}));
    game.manager->friends = {Friend("z", 2000)};
    game.ui->UpdateRankDisplay();
    EXPECT_EQ(Column(), (std::vector<std::string>{"Top", "Player z 2,000", "Me 1,000", "Bottom"}));
}

TEST_F(FriendPanelTest, TheResultShowsTheCoverEffectEachNoticeInTurnThenOpensTheCover) {
    SetMine(1000, 40, 5000, 9);
    FriendManager& m = *game.manager;
    // One friend more than the panel has rows, and all four lists filled, so the test sees both
    // the cut-off and the complete order of the notices.
    m.goUpTotalFriends = {Friend("ut1", 0, 6000), Friend("ut2", 0, 7000), Friend("ut3", 0, 8000), Friend("ut4", 0, 9000)};
    m.goDownTotalFriends = {Friend("dt", 0, 4000)};
    m.goUpHighFriends = {Friend("uh", 1200)};
    m.goDownHighFriends = {Friend("dh", 900)};

    game.result->ShowNext();  // the result sequence reaches the friend panel
    // The flag is already set when the effect starts, while the notices still wait for it to
    // finish.
    EXPECT_TRUE(m.isCoverEffectPlayed);
    EXPECT_EQ(OpenNotice(), "");
    // The waits add up from the call to ShowNext: 0.2 s here, then 0.95 s, then 2.05 s. A change
    // to the effect's timing has to keep these three moments inside the phases checked after them.
    game.Seconds(0.2f);
    EXPECT_TRUE(game.ui->coverStarEffect[0]->activeSelf());
    EXPECT_FALSE(game.ui->coverStarEffect[2]->activeSelf());
    game.Seconds(0.75f);
    EXPECT_TRUE(game.ui->coverEffect->activeSelf()) << "shown after the second star";
    EXPECT_EQ(OpenNotice(), "");
    game.Seconds(1.1f);  // three stars, then 0.5 s and 0.5 s: the sequence goes on by itself
    EXPECT_FALSE(game.ui->coverEffect->activeSelf());

    // The first notice: friends who passed the player's total; three rows for four friends, in list order.
    EXPECT_EQ(OpenNotice(), "up total");
    const FriendUI::NoticePanel& upTotal = game.ui->goUpTotalUI;
    EXPECT_EQ(upTotal.friendItems[0]->nameLabel->text, "Player ut1");
    EXPECT_EQ(upTotal.friendItems[2]->nameLabel->text, "Player ut3");
    EXPECT_EQ(upTotal.friendItems[2]->scoreLabel->text, "8,000");
    EXPECT_EQ(upTotal.myItem->scoreLabel->text, "5,000");
    EXPECT_EQ(upTotal.myItem->rankLabel->text, "9th");
    // Opening a notice empties its list, so the next step finds the next list that still has
    // friends. The fourth friend, who got no row, goes with it.
    EXPECT_TRUE(m.goUpTotalFriends.empty());
    for (const char* next : {"down total", "up best", "down best"}) {
        // Stands in for the end of the panel's animation: it closes the open notice and moves on
        // to the next.
        game.ui->BreakEffectComplete();
        EXPECT_EQ(OpenNotice(), next);
    }
    // The notices about bests show the player's best, where those about totals showed 5,000.
    EXPECT_EQ(game.ui->goDownUI.myItem->scoreLabel->text, "1,000");
    EXPECT_EQ(game.ui->goDownUI.friendItems[0]->nameLabel->text, "Player dh");
    // Rows without a friend are hidden, so one friend leaves the second row off.
    EXPECT_FALSE(game.ui->goDownUI.friendItems[1]->gameObject().activeSelf());
    // All four lists are empty by now, so finishing the last notice opens the cover instead of
    // another panel.
    game.ui->BreakEffectComplete();
    EXPECT_EQ(OpenNotice(), "");
    EXPECT_TRUE(m.isCoverOpened);
    // Then, a second later, the rest of the result; a further call shows nothing.
    game.Seconds(1.1f);
    // Cleared by hand so that a repeated effect would show itself by setting the flag again.
    game.result->friendEffect = false;
    m.CheckFriend();
    EXPECT_FALSE(game.result->friendEffect);
}

TEST(FriendRankItems, RanksReadWithTheirOrdinalEnding) {
    FriendsWorld game({}, true);
    FriendInfo f = Friend("r", 1234567, 42);
    // Numbers ending in 11, 12 and 13 take "th" although 1, 2 and 3 alone don't, and 111 shows the
    // rule holds past a hundred. The no-rank value gets no special treatment in Setup and is
    // printed as a number.
    const std::pair<int, const char*> cases[] = {{1, "1st"}, {2, "2nd"},   {3, "3rd"},    {4, "4th"},     {11, "11th"},
                                                 {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {101, "101st"},
                                                 {111, "111th"}, {FriendInfo::kNoRank, "99999999th"}};
    for (const auto& [rank, text] : cases) {
        f.highRank = rank;
        // The true picks the best score and its rank: the score label reads 1,234,567 below, not
        // the total of 42.
        game.ui->rankMe->Setup(f, true);
        EXPECT_EQ(game.ui->rankMe->rankLabel->text, text);
    }
    EXPECT_EQ(game.ui->rankMe->scoreLabel->text, "1,234,567");
    EXPECT_EQ(game.ui->rankMe->nameLabel->text, "Player r");
    // The player's own row takes name, score and rank directly, and here a rank of 0 means none
    // and prints a dash.
    game.ui->rankMe->SetupMe("Me", 5, 0);
    EXPECT_EQ(game.ui->rankMe->rankLabel->text, "-") << "no world rank yet";
    game.ui->rankMe->SetupMe("Me", 5, 22);
    EXPECT_EQ(game.ui->rankMe->rankLabel->text, "22nd");
}

}  // namespace
