/*
 * Copies one record into the row's labels, skipping missing ones. The player's row is recognised
 * by name alone, so every record with the same name is highlighted; other rows keep their
 * highlight's state.
 */
#include "game/leaderboard/full_leaderboard_item.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/int_extensions.h"
#include "game/online/account_manager.h"

void FullLeaderboardItem::Setup(const TarnCore::Leaderboard::LeaderboardRecord& info) {
    if (nameLabel) nameLabel->text = info.name;
    if (rankLabel) rankLabel->text = IntExtensions::RankText(info.rank);
    if (scoreLabel) NumberFormat::Grouped(scoreLabel->text, info.score);
    if (myImage && info.name == TarnCore::Account::AccountManager::Instance().myName) myImage->SetActive(true);
}
