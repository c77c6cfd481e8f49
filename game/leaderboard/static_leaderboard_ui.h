// The two small world boards on a panel other than the result screen: drawn from the leaderboard manager
// each time the panel becomes visible, without effects.
#pragma once

#include "engine/core/component.h"
#include "game/leaderboard/leaderboard_board_view.h"

namespace TarnCore::Leaderboard {

class StaticLeaderboardUI : public engine::Component {
public:
    LeaderboardBoardView::Labels worldRankLabel{};
    LeaderboardBoardView::Labels worldNameLabel{};
    LeaderboardBoardView::Labels worldScoreLabel{};
    LeaderboardBoardView::Labels totalRankLabel{};
    LeaderboardBoardView::Labels totalNameLabel{};
    LeaderboardBoardView::Labels totalScoreLabel{};
    LeaderboardBoardView::Arrows highscoreRankArrows{};
    LeaderboardBoardView::Arrows totalscoreRankArrows{};

    void UpdateDisplay();

protected:
    void OnEnable() override { UpdateDisplay(); }
};

}  // namespace TarnCore::Leaderboard
