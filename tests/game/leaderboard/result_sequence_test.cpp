// The result sequence of the boards with the game's effect handler, frame by frame: which step each
// ShowNext performs, the popups, the after effects, and the network error panel at the end.
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/game/leaderboard/leaderboard_world.h"

namespace {

using namespace board_test;

// Watches the result screen while the world runs and writes down what a person would see happen, in order:
// "fly OLD>NEW" (a count-up starts), "popup NAME" (closed again at once, as by its button), "after N" (a
// rank-change animation), "next" (the control to leave the result appears).
class Timeline {
public:
    explicit Timeline(BoardWorld& w) : w_(w) {
        engine::Log::SetSink([this](engine::LogLevel, std::string_view text) {
            if (text.starts_with("fly ")) {
                std::string line(text.substr(4));
                line.replace(line.find(", "), 2, ">");
                events_.push_back("fly " + line);
            }
        });
    }
    ~Timeline() { engine::Log::SetSink({}); }

    std::vector<std::string> RunFor(double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            w_.Step();
            Watch(w_.ui->worldEffectHighAnime, "after ", highAction_);
            Watch(w_.ui->worldEffectTotalAnime, "after ", totalAction_);
            std::vector<LeaderboardNewRecordUI*> popups = w_.ui->worldHighBreakUI;
            popups.insert(popups.end(), w_.ui->worldTotalBreakUI.begin(), w_.ui->worldTotalBreakUI.end());
            popups.push_back(w_.ui->localBreakUI);
            for (LeaderboardNewRecordUI* popup : popups) {
                if (popup->gameObject().activeSelf()) {
                    events_.push_back("popup " + popup->gameObject().name() + " " + popup->scoreLabel->text);
                    popup->Next();
                }
            }
            if (w_.nextButton->activeSelf() && !nextSeen_) {
                events_.push_back("next");
                nextSeen_ = true;
            }
        }
        return events_;
    }

private:
    void Watch(engine::Animator* anime, const char* what, int& last) {
        const int value = anime->GetInteger("action");
        if (value != last) events_.push_back(what + std::to_string(value));
        last = value;
    }

    BoardWorld& w_;
    std::vector<std::string> events_;
    int highAction_ = 0;
    int totalAction_ = 0;
    bool nextSeen_ = false;
};

// The end of a run as the game flow does it: the old total kept for the effect, the total and then the
// best checked against the boards before the result screen asks for the first step.
void EndRun(BoardWorld& w, std::uint64_t score) {
    w.ui->KeepTotalscoreForEffect();
    w.manager->CheckTotalscoreReach(w.manager->MyTotalscore() + score);
    w.manager->CheckHighscoreReach(score);
    w.ui->ShowNext();
}

void SetBoards(BoardWorld& w, int myHighRank, std::uint64_t myBest, int myTotalRank, std::uint64_t myTotal) {
    const auto R = BoardWorld::Row;
    w.manager->HandleHighscoreData(BoardWorld::BoardText({R(1, "Ann", 9000), R(2, "Bob", 8000), R(3, "Cy", 7000), R(myHighRank, kMe, myBest)}));
    w.manager->HandleTotalscoreData(BoardWorld::BoardText({R(1, "Ann", 90000), R(2, "Bob", 80000), R(3, "Cy", 70000), R(myTotalRank, kMe, myTotal)}));
    w.ui->UpdateDisplay();
}

TEST(ResultSequenceTest, PersonalBestOutsideTheTopThree) {
    BoardWorld w;
    SetBoards(w, 40, 500, 30, 5000);
    Timeline timeline(w);
    EndRun(w, 600);
    EXPECT_EQ(timeline.RunFor(12), (std::vector<std::string>{"fly 500>600", "popup LocalBreak 600", "after 44",
                                                             "fly 5000>5600", "next"}));
    // No board row moved; the player's numbers counted up.
    EXPECT_EQ(w.Texts(w.ui->worldNameLabel)[2], "Cy");
    EXPECT_EQ(w.ui->worldScoreLabel[3]->text, "600");
    EXPECT_EQ(w.ui->totalScoreLabel[3]->text, "5,600");
}

TEST(ResultSequenceTest, WorldPlaceOneFromOutsideTheTopThree) {
    BoardWorld w;
    SetBoards(w, 40, 500, 30, 5000);
    Timeline timeline(w);
    EndRun(w, 10000);
    // While the effect runs, the old top three stand on the board again.
    EXPECT_EQ(w.Texts(w.ui->worldNameLabel), (std::vector<std::string>{"Ann", "Bob", "Cy", ""}));
    EXPECT_EQ(w.ui->GetFakeHighscore(), "500");
    EXPECT_EQ(timeline.RunFor(12), (std::vector<std::string>{"fly 500>10000", "popup HighBreak1 10,000", "after 41",
                                                             "fly 5000>15000", "next"}));
    EXPECT_EQ(w.ui->worldScoreLabel[3]->text, "10,000");
}

TEST(ResultSequenceTest, BothBoardsGiveANewPlaceInTheTopThree) {
    const auto R = BoardWorld::Row;
    BoardWorld w;
    w.manager->HandleHighscoreData(BoardWorld::BoardText({R(1, "Ann", 9000), R(2, "Bob", 8000), R(3, kMe, 7000), R(3, kMe, 7000)}));
    w.manager->HandleTotalscoreData(BoardWorld::BoardText({R(1, "Ann", 90000), R(2, "Bob", 80000), R(3, "Cy", 70000), R(4, kMe, 65000)}));
    w.ui->UpdateDisplay();
    Timeline timeline(w);
    EndRun(w, 16000);  // best: third to first; total: fourth to second
    EXPECT_EQ(timeline.RunFor(16), (std::vector<std::string>{"fly 7000>16000", "popup HighBreak1 16,000", "after 31",
                                                             "fly 65000>81000", "popup TotalBreak2 81,000", "after 42",
                                                             "next"}));
}

TEST(ResultSequenceTest, TotalPopupOfAPlaceWithoutOneIsSkipped) {
    for (int popups : {2, 1}) {
        SCOPED_TRACE(popups);
        BoardWorld w(BoardWorld::Options{.totalPopups = popups});
        SetBoards(w, 40, 500, 30, 5000);
        Timeline timeline(w);
        w.ui->KeepTotalscoreForEffect();
        w.manager->CheckTotalscoreReach(85000);
        w.manager->CheckHighscoreReach(100);
        w.ui->ShowNext();
        std::vector<std::string> expected{"fly 5000>85000"};
        if (popups == 2) expected.push_back("popup TotalBreak2 85,000");
        expected.insert(expected.end(), {"after 42", "next"});
        EXPECT_EQ(timeline.RunFor(8), expected);
    }
}

TEST(ResultSequenceTest, NetworkErrorWaitsForTheEndOfTheSequence) {
    BoardWorld w;
    SetBoards(w, 40, 500, 30, 5000);
    w.ui->ShowNetworkError("NoSession", std::nullopt);
    EXPECT_FALSE(w.ui->errorUI->activeSelf());
    Timeline timeline(w);
    EndRun(w, 600);
    timeline.RunFor(1);
    EXPECT_FALSE(w.ui->errorUI->activeSelf());  // the effects come first
    timeline.RunFor(11);
    EXPECT_TRUE(w.ui->errorUI->activeSelf());
    EXPECT_EQ(w.ui->errorLabel->text, "Fail to connect the server.\n[NoSession]");
    EXPECT_TRUE(w.nextButton->activeSelf());

    // Once the sequence has ended, a later message shows at once; closing it goes on.
    w.ui->HideErrorUI();
    EXPECT_FALSE(w.ui->errorUI->activeSelf());
    w.ui->ShowNetworkError("Timeout", std::string("The server took too long."));
    EXPECT_TRUE(w.ui->errorUI->activeSelf());
    EXPECT_EQ(w.ui->errorLabel->text, "The server took too long.\n[Timeout]");
}

TEST(ResultSequenceTest, NoMoveGoesStraightToTheEnd) {
    BoardWorld w;
    SetBoards(w, 40, 500, 30, 5000);
    w.ui->ShowNoNetwork();
    w.ui->KeepTotalscoreForEffect();
    w.manager->CheckHighscoreReach(0);
    w.manager->CheckTotalscoreReach(5000);
    w.ui->ShowNext();
    EXPECT_TRUE(w.nextButton->activeSelf());
    EXPECT_EQ(w.ui->errorLabel->text, LeaderboardUI::kNoNetworkText);
}

}  // namespace
