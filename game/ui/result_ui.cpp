/*
 * Fills the result panel from a run's statistics in one call and schedules the hand-over to the
 * leaderboard. References that are not set are skipped.
 */
#include "game/ui/result_ui.h"

#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/leaderboard_ui.h"
#include "game/localisation/localization_manager_core.h"
#include "game/run/game_stat.h"

void ResultUI::ShowResult(const GameStat& stat) {
    if (root) root->SetActive(true);
    if (scoreLabel) NumberFormat::Grouped(scoreLabel->text, stat.score);
    if (distLabel) {
        // The argument travels as a name and value pair; a distance of 2500 becomes "dist",
        // "2.50".
        const std::array<std::string, 2> param{"dist", NumberFormat::Fixed(stat.dist / 1000.0, 2)};
        TarnCore::Common::LocalizationManagerCore::Instance().UpdateString(distLabel, kDistanceKey, param);
    }
    // A second later the leaderboard screens take over the result pages.
    engine::DelayedCall(
        1.0f,
        [] {
            // Peek comes first because the leaderboard may not exist when the delay ends.
            if (TarnCore::Leaderboard::LeaderboardUI::Peek()) TarnCore::Leaderboard::LeaderboardUI::Instance().ShowNext();
        },
        gameObject().handle());
}
