// The two small world boards a screen shows (best scores and totals, four rows each): their six label arrays
// and two arrow arrays, drawn from the leaderboard manager. The result screen's LeaderboardUI and the static
// boards of other panels both hold them; the result screen adds its effects on top.
#pragma once

#include "game/leaderboard/leaderboard_board_view.h"

namespace TarnCore::Leaderboard {

struct LeaderboardBoards {
    LeaderboardBoardView::Labels worldRankLabel{};  // rows 0-2: fixed scene texts (or none)
    LeaderboardBoardView::Labels worldNameLabel{};
    LeaderboardBoardView::Labels worldScoreLabel{};
    LeaderboardBoardView::Labels totalRankLabel{};
    LeaderboardBoardView::Labels totalNameLabel{};
    LeaderboardBoardView::Labels totalScoreLabel{};
    LeaderboardBoardView::Arrows highscoreRankArrows{};
    LeaderboardBoardView::Arrows totalscoreRankArrows{};

    // A board's rows, then its arrow.
    void DrawHighBoard();
    void DrawTotalBoard();
    // The arrow of the player's move on the board.
    void UpdateHighRankArrow();
    void UpdateTotalRankArrow();
};

}  // namespace TarnCore::Leaderboard
