/*
 * Redraws both boards in one pass, the high board first.
 */
#include "game/leaderboard/static_leaderboard_ui.h"

namespace TarnCore::Leaderboard {

void StaticLeaderboardUI::UpdateDisplay() {
    DrawHighBoard();
    DrawTotalBoard();
}

}  // namespace TarnCore::Leaderboard
