// The full board screen: reading the board replies, filling the panels, and the fetch of the world boards
// from the real server behind the account's connecting popup.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "game/leaderboard/full_leaderboard_item.h"
#include "game/leaderboard/full_leaderboard_sub_ui.h"
#include "game/leaderboard/full_leaderboard_ui.h"
#include "game/online/account_ui.h"
#include "game/scenes/screens/full_leaderboard_screen_builder.h"
#include "tests/game/leaderboard/leaderboard_world.h"
#include "tests/server/board_client.h"
#include "tests/support/server_process.h"
#include "tests/support/world_pump.h"

namespace {

using namespace board_test;
using TarnCore::Account::AccountUI;

// What a panel shows: its own rank and score, then "rank name score" per row, a "*" on highlighted rows.
std::vector<std::string> Shown(const FullLeaderboardSubUI& panel) {
    std::vector<std::string> out{panel.rankLabel->text + " " + panel.scoreLabel->text};
    for (engine::GameObject* row : panel.listRoot->gameObject().children()) {
        // Destroyed rows can still be listed as children, and inactive ones are not on screen;
        // neither counts as shown.
        if (!row->alive() || !row->activeSelf()) continue;
        const auto* item = row->GetComponent<FullLeaderboardItem>();
        out.push_back(item->rankLabel->text + " " + item->nameLabel->text + " " + item->scoreLabel->text +
                      (item->myImage->activeSelf() ? " *" : ""));
    }
    return out;
}

TEST(FullLeaderboardBoardText, ThePlayersPositionAndMalformedReplies) {
    // A reply is three lines for each row: rank, name, score. The position is the rank of the row
    // with the player's name, here 2.
    auto board = FullLeaderboardUI::ReadBoard("1\nAnn\n5000\n2\nMe\n3000\n", "Me");
    EXPECT_EQ(board.rows.size(), 2u);
    EXPECT_EQ(board.myPosition, 2);
    // Without a row of that name the position is 0, which no real rank uses.
    EXPECT_EQ(FullLeaderboardUI::ReadBoard("1\nAnn\n5000\n2\nBob\n3000\n", "Me").myPosition, 0);
    // A second player with the player's name counts as the player too (the last one read).
    EXPECT_EQ(FullLeaderboardUI::ReadBoard("1\nMe\n5000\n2\nAnn\n4000\n3\nMe\n3000\n", "Me").myPosition, 3);
    // One unreadable score discards the whole board, Ann's good row included, and the position
    // goes back to 0 although the name was found.
    board = FullLeaderboardUI::ReadBoard("1\nAnn\n5000\n2\nMe\nlots\n", "Me");
    EXPECT_TRUE(board.rows.empty());
    EXPECT_EQ(board.myPosition, 0);
}

class FullLeaderboardTest : public ::testing::Test {
protected:
    // The step after building lets the new screen go through its first frame before a test touches
    // it.
    FullLeaderboardTest() {
        screen_ = &FullLeaderboardScreenBuilder::Build(w_.world(), nullptr);
        w_.Step();
    }

    BoardWorld w_;
    // Points into the world held by w_, so it must not be used once that world is gone.
    FullLeaderboardUI* screen_ = nullptr;
};

// The panel's heading comes from the first two arguments and not from the rows, which is why it
// can say 1,234,567 while the player's row says 1,000. Highlighting goes by name, so both rows
// named kMe get the mark.
TEST_F(FullLeaderboardTest, PanelsFormatRanksAndScoresAndHighlightThePlayer) {
    std::vector<LeaderboardRecord> rows{BoardWorld::Row(1, "Ann", 1234567), BoardWorld::Row(2, kMe, 1000),
                                        BoardWorld::Row(3, "Bob", 12), BoardWorld::Row(4, kMe, 11)};
    screen_->highscoreUI->Setup(2, 1234567, rows);
    EXPECT_EQ(Shown(*screen_->highscoreUI), (std::vector<std::string>{"2nd 1,234,567", "1st Ann 1,234,567", "2nd Me 1,000 *",
                                                                       "3rd Bob 12", "4th Me 11 *"}));
    // Filled again, the old rows go and the list is back at its top.
    screen_->highscoreUI->listRoot->anchoredPosition = {0, 80};
    // 99999999 stands for having no rank and shows as a dash instead of an ordinal.
    screen_->highscoreUI->Setup(99999999, 0, {BoardWorld::Row(1, "Cy", 5)});
    // The refill is read after a step, when the rows of the first filling are gone.
    w_.Step();
    EXPECT_EQ(Shown(*screen_->highscoreUI), (std::vector<std::string>{"- 0", "1st Cy 5"}));
    EXPECT_EQ(screen_->highscoreUI->listRoot->anchoredPosition.y, 0);
}

TEST_F(FullLeaderboardTest, ShowsThePlayersNumbersAtOnceThenTheWorldBoards) {
    // The bests below come as bare run texts, without the recordings that would verify them: the boards list
    // them all the same, which is what this screen is about.
    test_support::ServerProcess::Options listed;
    listed.settingsPatch = R"({"listUnverifiedBests": true})";
    test_support::ServerProcess server(listed);
    const board_client::Shared shared = board_client::SharedConfig(test_support::ServerProcess::DefaultConfig());
    board_client::Client client(shared);
    std::vector<board_client::Account> players;
    for (int i = 0; i < 3; ++i) players.push_back(*board_client::ReadAccount(server.Get(client.CreateQuery("d" + std::to_string(i))).body));
    const std::uint64_t best[] = {900, 700, 500};
    for (int i = 0; i < 3; ++i) {
        const auto& p = players[static_cast<std::size_t>(i)];
        server.Get(board_client::Client::ResultQuery(p.sekey, best[i], client.RunText(p.id, 1700000000, best[i]), best[i] * 3,
                                                     client.TotalText(p.id, best[i] * 3), client.SaveUpload(best[i] * 3, 1, best[i])));
    }
    // The player is the second of them; the device knows an older rank and total.
    w_.account->myName = players[1].name;
    w_.account->sekey = players[1].sekey;
    w_.account->totalScore = 2100;
    w_.manager->HandleHighscoreData(BoardWorld::BoardText({BoardWorld::Row(1, "Ann", 900), BoardWorld::Row(2, "Bob", 800),
                                                           BoardWorld::Row(3, "Cy", 750), BoardWorld::Row(8, players[1].name, 700)}));
    w_.SetServer(server.root());

    screen_->Show();
    EXPECT_TRUE(screen_->rootUI->activeSelf());
    EXPECT_FALSE(screen_->itemTemplate->activeSelf());  // the sample row left its list
    EXPECT_EQ(Shown(*screen_->highscoreUI), (std::vector<std::string>{"8th 700"}));
    EXPECT_EQ(Shown(*screen_->totalscoreUI), (std::vector<std::string>{"- 2,100"})) << "no world rank yet";
    EXPECT_EQ(AccountUI::Instance().connectKey, "Connect Server");

    ASSERT_TRUE(test_support::StepUntil(w_.world(), [&] { return Shown(*screen_->totalscoreUI).size() == 4; }));
    const std::string& a = players[0].name;
    const std::string& me = players[1].name;
    const std::string& c = players[2].name;
    EXPECT_EQ(Shown(*screen_->highscoreUI), (std::vector<std::string>{"2nd 700", "1st " + a + " 900", "2nd " + me + " 700 *",
                                                                       "3rd " + c + " 500"}));
    EXPECT_EQ(Shown(*screen_->totalscoreUI), (std::vector<std::string>{"2nd 2,100", "1st " + a + " 2,700",
                                                                        "2nd " + me + " 2,100 *", "3rd " + c + " 1,500"}));
    // The friends' boards last: without friends the player stands alone, first of one.
    ASSERT_TRUE(test_support::StepUntil(w_.world(), [&] { return Shown(*screen_->friendTotalscoreUI).size() == 2; }));
    EXPECT_EQ(Shown(*screen_->friendHighscoreUI), (std::vector<std::string>{"1st 700", "1st " + me + " 700 *"}));
    EXPECT_EQ(Shown(*screen_->friendTotalscoreUI), (std::vector<std::string>{"1st 2,100", "1st " + me + " 2,100 *"}));
    w_.StepSeconds(0.5f);
    EXPECT_FALSE(AccountUI::Instance().isConnectError);
    EXPECT_FALSE(screen_->isError);

    // A session the server no longer knows: the friends' boards are refused, shown, and the fetch stops.
    w_.account->sekey = "stale";
    screen_->Show();
    ASSERT_TRUE(test_support::StepUntil(w_.world(), [&] { return AccountUI::Instance().isConnectError; }));
    EXPECT_EQ(AccountUI::Instance().connectKey, "lb/friend -1");
    EXPECT_EQ(Shown(*screen_->friendTotalscoreUI).size(), 1u) << "not fetched after the refusal";
}

TEST(FullLeaderboardBoardText, TheFriendsBoardPlacesThePlayerByItsLength) {
    EXPECT_EQ(FullLeaderboardUI::FriendBoardRank("1\nAnn\n5000\n2\nMe\n3000\n"), 2);
    EXPECT_EQ(FullLeaderboardUI::FriendBoardRank("1\nAnn\n5000\n2\nMe\n3000"), 1);  // no trailing line feed
    EXPECT_EQ(FullLeaderboardUI::FriendBoardRank(""), 0);
}

TEST_F(FullLeaderboardTest, AFailedBoardStopsTheFetchAndStaysOnThePopup) {
    struct Case {
        const char* what;
        std::string root;
        const char* error;
    };
    test_support::ServerProcess server;
    const std::string closedRoot = "http://127.0.0.1:9/";  // the discard port: nothing listens
    // The two cases fail at different stages: nobody answers at the closed port, while the running
    // server answers an unknown path with an error status. The popup has to tell them apart.
    for (const Case& c : {Case{"no server", closedRoot, "Network Error"},
                          Case{"an error status", server.root() + "no/such/", "Http Error"}}) {
        SCOPED_TRACE(c.what);
        w_.SetServer(c.root);
        screen_->Show();
        ASSERT_TRUE(test_support::StepUntil(w_.world(), [&] { return AccountUI::Instance().isConnectError; }));
        EXPECT_EQ(AccountUI::Instance().connectKey, c.error);
        EXPECT_EQ(Shown(*screen_->highscoreUI).size(), 1u);   // the player's numbers only
        EXPECT_EQ(Shown(*screen_->totalscoreUI).size(), 1u);  // not fetched
        EXPECT_FALSE(screen_->isError);                       // cleared once the fetch stopped
        // Further time passes to show that the stopped fetch does not go on to the totals later.
        w_.StepSeconds(2);
        EXPECT_EQ(Shown(*screen_->totalscoreUI).size(), 1u);
        // Both cases share one screen and one popup, so the popup is closed before the next Show.
        AccountUI::Instance().CloseConnectPopup(false);
    }
}

}  // namespace
