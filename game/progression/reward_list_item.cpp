/*
 * Fills one row of the reward list from a threshold and opens the link of its item. Setup copies
 * the item's release record into parent first, because the texts, the state images, the icon and a
 * later Go read it. What the row shows then depends on that record and on the item's unlock flag.
 */
#include "game/progression/reward_list_item.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/localisation/localization_manager_core.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "game/progression/new_item_effect.h"
#include "game/progression/reward_manager.h"

void RewardListItem::Setup(const RewardCondition& cond, bool isHigh) {
    parent = RewardManager::ReleaseInfo(cond.rewardValue);
    const int flag = FlagManager::Instance().GetFlag(cond.rewardValue);
    auto& texts = TarnCore::Common::LocalizationManagerCore::Instance();

    if (scoreLabel) {
        const std::array<std::string, 2> param{"score", NumberFormat::Grouped(cond.score)};
        texts.UpdateString(scoreLabel, "Reward List Score", param);
    }
    // All three state images go off before one is switched on, so a row can be set up again
    // without keeping its earlier state.
    engine::SetActive(unlockedImage, false);
    engine::SetActive(lockedImage, false);
    engine::SetActive(notReleaseImage, false);
    engine::SetActive(notReleaseBG, !parent.isReleased);
    if (parent.isReleased) {
        // A flag of 0 or below shows the lock in both branches; only a positive flag tells
        // released items from those still waiting.
        engine::SetActive(flag <= 0 ? lockedImage : unlockedImage, true);
        if (descLabel) {
            const std::array<std::string, 2> param{
                "item", texts.GetStringNonAsync("Item Name " + std::to_string(cond.rewardValue))};
            texts.UpdateString(descLabel,
                               parent.itemType == ReleaseItemType::Character ? "Reward List Character" : "Reward List Stage",
                               param);
        }
    } else {
        engine::SetActive(flag <= 0 ? lockedImage : notReleaseImage, true);
        if (descLabel) {
            const std::array<std::string, 4> param{"year", std::to_string(parent.releaseYear), "month",
                                                   NewItemEffect::MonthParameter(parent.releaseMonth)};
            texts.UpdateString(descLabel, "Reward List Release Date", param);
        }
    }

    // Progress: the player's score on that board against the threshold.
    auto& boards = TarnCore::Leaderboard::LeaderboardManager::Instance();
    const std::uint64_t mine = isHigh ? boards.MyHighscore() : boards.MyTotalscore();
    engine::Image* bar = isHigh ? highProgressBar : totalProgressBar;
    engine::SetActive(highProgressBar ? &highProgressBar->gameObject() : nullptr, isHigh);
    engine::SetActive(totalProgressBar ? &totalProgressBar->gameObject() : nullptr, !isHigh);
    // With 500 points against a threshold of 2000 the bar stands at 0.25; from 2000 on it stays at
    // 1.
    if (bar) bar->fillAmount = RewardManager::Fill(mine, cond.score);

    if (iconImage) iconImage->sprite = NewItemEffect::Picture(parent, "RewardIcon", "CharacterIcon", "ThemeIcon");
}

void RewardListItem::Go() {
    // A record without a link leaves the button without effect, and so does a world that has no
    // Application service.
    if (parent.link.empty()) return;
    if (auto* app = world().FindService<engine::Application>()) app->OpenURL(parent.link);
}
