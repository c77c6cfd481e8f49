/*
 * Fills the two boards' labels from the manager's `records` and `totals` and then sets the arrow
 * that goes with each, so the manager must already hold its boards when a draw is asked for.
 */
#include "game/leaderboard/leaderboard_boards.h"

#include "game/leaderboard/leaderboard_manager.h"

namespace TarnCore::Leaderboard {

void LeaderboardBoards::DrawHighBoard() {
    LeaderboardBoardView::Draw(worldRankLabel, worldNameLabel, worldScoreLabel, LeaderboardManager::Instance().records);
    UpdateHighRankArrow();
}

void LeaderboardBoards::DrawTotalBoard() {
    LeaderboardBoardView::Draw(totalRankLabel, totalNameLabel, totalScoreLabel, LeaderboardManager::Instance().totals);
    UpdateTotalRankArrow();
}

// Can also run without redrawing the rows, since the arrow depends only on the manager's ranks.
void LeaderboardBoards::UpdateHighRankArrow() {
    LeaderboardBoardView::ShowArrow(highscoreRankArrows, LeaderboardManager::Instance().GetHighRankArrowIndex());
}

void LeaderboardBoards::UpdateTotalRankArrow() {
    LeaderboardBoardView::ShowArrow(totalscoreRankArrows, LeaderboardManager::Instance().GetTotalRankArrowIndex());
}

}  // namespace TarnCore::Leaderboard
