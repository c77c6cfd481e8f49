/*
 * Copies the saved lifetime record into the panel's labels and opens or closes the panel. Show
 * fills it from the local save and then asks the account manager to restart; OnRelogin repaints
 * when the record has changed. Labels that are not set are skipped one by one.
 */
#include "game/ui/stat_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/int_extensions.h"
#include "game/online/account_manager.h"
#include "game/progression/flag_manager.h"
#include "game/progression/save_manager.h"
#include "game/run/game_stat.h"

namespace {

void SetNumber(engine::Text* label, int value) {
    if (label) label->text = std::to_string(value);
}

}  // namespace

std::string StatUI::RankText(int rank) { return IntExtensions::RankText(rank); }

float StatUI::dist() const { return SaveManager::Instance().playerStat.dist / 1000.0f; }

void StatUI::Show() {
    // The local record goes up first, so the panel opens without waiting for the server.
    UpdateDisplay();
    // The server's copy refreshes the record while the panel is open (the merge calls OnRelogin).
    TarnCore::Account::AccountManager::Instance().Restart(true, FlagManager::Instance().flagVersion);
}

void StatUI::UpdateDisplay() {
    const GameStat& stat = SaveManager::Instance().playerStat;
    if (nameLabel) nameLabel->text = TarnCore::Account::AccountManager::Instance().myName;
    if (highLabel) NumberFormat::Grouped(highLabel->text, stat.score);
    if (totalLabel) NumberFormat::Grouped(totalLabel->text, stat.totalscore);
    SetNumber(fishLabel, stat.fishCount);
    SetNumber(bigFishLabel, stat.bigFishCount);
    SetNumber(snowLabel, stat.snowCount);
    SetNumber(bonusLabel, stat.allBonusCount);
    SetNumber(playCountLabel, stat.playCount);
    if (highRankLabel) highRankLabel->text = RankText(stat.worldHighRank);
    if (totalRankLabel) totalRankLabel->text = RankText(stat.worldTotalRank);
    // A distance of 1500 shows as "1.50km".
    if (distLabel) distLabel->text = NumberFormat::Fixed(stat.dist / 1000.0, 2) + "km";
    if (root) {
        root->SetActive(true);
        // The rebuild comes after the texts are written and the panel is active, so the layout is
        // computed from the new strings.
        if (auto* rect = root->GetComponent<engine::RectTransform>()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

void StatUI::OnRelogin() {
    // UpdateDisplay also activates the root, so without this test a merge in the background would
    // open a closed panel.
    if (root && root->activeInHierarchy()) UpdateDisplay();
}

void StatUI::Hide() {
    if (root) root->SetActive(false);
}
