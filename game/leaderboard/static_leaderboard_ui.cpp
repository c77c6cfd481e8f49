#include "game/leaderboard/static_leaderboard_ui.h"

#include "game/leaderboard/leaderboard_manager.h"

namespace TarnCore::Leaderboard {

void StaticLeaderboardUI::UpdateDisplay() {
    const LeaderboardManager& manager = LeaderboardManager::Instance();
    LeaderboardBoardView::Draw(worldRankLabel, worldNameLabel, worldScoreLabel, manager.records);
    LeaderboardBoardView::ShowArrow(highscoreRankArrows, manager.GetHighRankArrowIndex());
    LeaderboardBoardView::Draw(totalRankLabel, totalNameLabel, totalScoreLabel, manager.totals);
    LeaderboardBoardView::ShowArrow(totalscoreRankArrows, manager.GetTotalRankArrowIndex());
}

}  // namespace TarnCore::Leaderboard
