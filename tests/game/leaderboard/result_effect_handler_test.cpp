// The game's rank effects, frame by frame (60 frames a second): how long a count-up lasts, how many stars
// fly, the rank roll, the after effect, and when each hands the sequence on.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "game/friends/friend_ui.h"
#include "tests/game/leaderboard/leaderboard_world.h"

namespace {

using namespace board_test;

// Sets the stage for each effect: three leaders, the player at place 57 with 1,000,000 points,
// twenty hidden stars and a landing area. The pool is larger than the 14 stars the longest flight
// here needs, so the tests see the computed star count and not the pool's limit.
class ResultEffectHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto R = BoardWorld::Row;
        w_.manager->HandleHighscoreData(BoardWorld::BoardText({R(1, "Ann", 90000000), R(2, "Bob", 80000000), R(3, "Cy", 70000000), R(57, kMe, 1000000)}));
        w_.ui->UpdateDisplay();
        engine::GameObject& layer = w_.world().CreateObject("Stars");
        engine::RectTransform::Of(layer).sizeDelta = {400, 400};
        for (int i = 0; i < 20; ++i) {
            engine::GameObject& star = w_.world().CreateObject("Star" + std::to_string(i), &layer);
            engine::RectTransform::Of(star).sizeDelta = {20, 20};
            // Hidden at first, so that ShownStars counts just the stars an effect has launched.
            star.SetActive(false);
            w_.effects->highFlyStar.push_back(&star);
        }
        engine::GameObject& area = w_.world().CreateObject("Landing", &layer);
        area_ = &engine::RectTransform::Of(area);
        area_->anchoredPosition = {100, 100};
        area_->sizeDelta = {50, 30};
        w_.effects->highFlyEndArea = area_;
        label_ = w_.ui->worldScoreLabel[3];
    }

    int ShownStars() const {
        int shown = 0;
        for (engine::GameObject* star : w_.effects->highFlyStar) shown += star->activeSelf();
        return shown;
    }

    // Runs the world until `seconds` after the effect started (frame 0 is the frame it started in).
    void RunUntil(double seconds) {
        // Times are absolute and rounded to the nearest frame: 4.45 s is frame 267. A time already
        // reached runs nothing, so a second effect in the same test needs frame_ set back to 0.
        const int target = static_cast<int>(seconds * 60 + 0.5);
        while (frame_ < target) {
            w_.Step();
            ++frame_;
        }
    }

    BoardWorld w_;
    engine::RectTransform* area_ = nullptr;
    engine::Text* label_ = nullptr;
    int frame_ = 0;
};

TEST_F(ResultEffectHandlerTest, TenMillionMoreCountsForThreeSecondsWithFourteenStars) {
    EXPECT_FLOAT_EQ(ResultEffectHandler::FlyDuration(0, 10000000), 3.0f);
    // At 0.25 s a star, fourteen stars take 3.5 s. The count runs from 1 s to 4 s, so it is
    // finished before the sequence goes on at about 4.5 s.
    EXPECT_EQ(ResultEffectHandler::FlyStarCount(3.0f), 14);

    w_.ui->worldRankLabel[3]->text = "99999999th";  // the place shown before the new board
    w_.effects->HandleHighFly({label_}, 4, 4, 1000000, 11000000);
    // The count starts a second after the stars and lasts three seconds.
    RunUntil(0.9);
    EXPECT_EQ(label_->text, "1,000,000");
    RunUntil(1.5);
    EXPECT_NE(label_->text, "1,000,000");
    RunUntil(3.9);
    EXPECT_NE(label_->text, "11,000,000");
    RunUntil(4.1);
    EXPECT_EQ(label_->text, "11,000,000");

    EXPECT_EQ(w_.effects->highStarIndex, 14);
    EXPECT_EQ(ShownStars(), 14);
    // Each star landed inside the area.
    const engine::Rect landing = area_->screenRect();
    for (int i = 0; i < 14; ++i) {
        // The point tested is the origin of the star's frame, so a star of 20 by 20 may still
        // reach over the area's edge.
        const engine::Vector2 at = engine::RectTransform::Of(*w_.effects->highFlyStar[i]).frame().origin;
        EXPECT_TRUE(landing.Contains(at)) << i << " at " << at.x << ", " << at.y;
    }

    // After the last star (3.5 s) and one more second the sequence goes on; the rank rolls meanwhile.
    RunUntil(4.45);
    EXPECT_FALSE(w_.nextButton->activeSelf());
    const std::string rolling = w_.ui->worldRankLabel[3]->text;
    EXPECT_NE(rolling, "57th");
    RunUntil(4.6);
    EXPECT_TRUE(w_.nextButton->activeSelf());
    // The roll has its own length: the next button is already up at 4.6 s, while the final place
    // is looked for at 8 s.
    RunUntil(8);
    EXPECT_EQ(w_.ui->worldRankLabel[3]->text, "57th");
}

TEST_F(ResultEffectHandlerTest, NoChangeLastsOneSecondWithSixStars) {
    w_.effects->HandleHighFly({label_}, 4, 4, 1000000, 1000000);
    // One frame, 1.5 s of stars and one second make about 2.52 s, or 151 frames; the two checks at
    // frames 144 and 156 enclose it.
    RunUntil(2.4);
    EXPECT_FALSE(w_.nextButton->activeSelf());
    RunUntil(2.6);  // one frame, six stars of 0.25 s, one second
    EXPECT_TRUE(w_.nextButton->activeSelf());
    EXPECT_EQ(w_.effects->highStarIndex, 6);
    EXPECT_EQ(label_->text, "1,000,000");
}

TEST_F(ResultEffectHandlerTest, AStaleLargerOldScoreCountsFromNothing) {
    engine::Text& label = w_.world().CreateObject("FriendPanelScore").AddComponent<engine::Text>();
    label.text = "5,000";
    w_.effects->HandleHighFly({&label}, 4, 4, 5000, 3000);
    // This is a tenth of a second into the count. Running down from 5,000 the label would still be
    // above 3,000; counting up from 0 it is below.
    RunUntil(1.1);
    std::string early = label.text;
    // stoull stops at the first comma, so "4,800" would read as 4 and pass the check below by
    // mistake.
    std::erase(early, ',');
    EXPECT_LT(std::stoull(early), 3000u) << label.text;
    RunUntil(3);
    EXPECT_EQ(label.text, "3,000");
}

TEST_F(ResultEffectHandlerTest, TheFriendRankingsOwnRowCountsAlongOnlyOnTheSameBoard) {
    auto& friends = w_.world().CreateObject("Friends").AddComponent<TarnCore::Friend::FriendUI>();
    engine::Text& mine = w_.world().CreateObject("MyFriendRow").AddComponent<engine::Text>();
    mine.text = "1,000,000";
    friends.fakeScoreLabel = &mine;
    friends.isRankHighscore = false;  // the friend ranking shows totals
    engine::Text& board = w_.world().CreateObject("BoardScore").AddComponent<engine::Text>();
    w_.effects->HandleHighFly({&board}, 4, 4, 1000000, 1001000);
    RunUntil(3);
    EXPECT_EQ(board.text, "1,001,000");
    EXPECT_EQ(mine.text, "1,000,000");
    friends.isRankHighscore = true;
    frame_ = 0;
    // The friend row missed the first thousand and still shows 1,000,000, yet it has to end on
    // 1,002,000: it takes the effect's new score, not its own text plus the gain.
    w_.effects->HandleHighFly({&board}, 4, 4, 1001000, 1002000);
    RunUntil(3);
    EXPECT_EQ(mine.text, "1,002,000");
}

TEST_F(ResultEffectHandlerTest, AfterEffectSetsTheMoveAndGoesOnTwoSecondsLater) {
    w_.effects->HandleHighAfter(w_.ui->worldEffectHighAnime, 2, 1, 500);
    // The two places form the digits of the action number: 2 and 1 give 21.
    EXPECT_EQ(w_.ui->worldEffectHighAnime->GetInteger("action"), 21);
    RunUntil(1.95);
    EXPECT_FALSE(w_.nextButton->activeSelf());
    RunUntil(2.05);
    EXPECT_TRUE(w_.nextButton->activeSelf());
}

TEST_F(ResultEffectHandlerTest, RankRollShowsWholePlacesAndEndsOnTheTarget) {
    engine::Text* rank = w_.ui->worldRankLabel[3];
    w_.effects->RankTo(rank, 100, 1, 1, 0);
    RunUntil(0.5);
    // Halfway from 100 to 1 is 50.5, hence the range of 49 to 51. stoi stops at the suffix, so
    // "50th" reads as 50.
    const int half = std::stoi(rank->text);
    EXPECT_GE(half, 49);
    EXPECT_LE(half, 51);
    RunUntil(1.1);
    EXPECT_EQ(rank->text, "1st");
}

}  // namespace
