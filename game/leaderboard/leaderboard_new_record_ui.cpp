/*
 * Closes the popup before asking LeaderboardUI for the next step, so it is hidden when that
 * starts.
 */
#include "game/leaderboard/leaderboard_new_record_ui.h"

#include "engine/core/game_object.h"
#include "game/leaderboard/leaderboard_ui.h"

namespace TarnCore::Leaderboard {

void LeaderboardNewRecordUI::Next() {
    gameObject().SetActive(false);
    LeaderboardUI::Instance().ShowNext();
}

}  // namespace TarnCore::Leaderboard
