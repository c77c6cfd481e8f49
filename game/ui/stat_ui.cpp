#include "game/ui/stat_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/run/game_flow_manager.h"
#include "game/run/game_stat.h"

namespace {

void SetNumber(engine::Text* label, int value) {
    if (label) label->text = std::to_string(value);
}

}  // namespace

std::string StatUI::RankText(int rank) {
    if (rank <= 0 || rank >= GameStat::kNoRank) return "-";
    const int lastTwo = rank % 100;
    const int last = rank % 10;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        else if (last == 2) suffix = "nd";
        else if (last == 3) suffix = "rd";
    }
    return std::to_string(rank) + suffix;
}

float StatUI::dist() const { return GameFlowManager::lifetimeStat.dist / 1000.0f; }

void StatUI::Show() {
    UpdateDisplay();
    // Refreshing the record from the server comes with the account manager.
}

void StatUI::UpdateDisplay() {
    const GameStat& stat = GameFlowManager::lifetimeStat;
    if (highLabel) NumberFormat::Grouped(highLabel->text, stat.score);
    if (totalLabel) NumberFormat::Grouped(totalLabel->text, stat.totalscore);
    SetNumber(fishLabel, stat.fishCount);
    SetNumber(bigFishLabel, stat.bigFishCount);
    SetNumber(snowLabel, stat.snowCount);
    SetNumber(bonusLabel, stat.allBonusCount);
    SetNumber(playCountLabel, stat.playCount);
    if (highRankLabel) highRankLabel->text = RankText(stat.worldHighRank);
    if (totalRankLabel) totalRankLabel->text = RankText(stat.worldTotalRank);
    if (distLabel) distLabel->text = NumberFormat::Fixed(stat.dist / 1000.0, 2) + "km";
    if (root) {
        root->SetActive(true);
        if (auto* rect = root->GetComponent<engine::RectTransform>()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

void StatUI::OnRelogin() {
    if (root && root->activeInHierarchy()) UpdateDisplay();
}

void StatUI::Hide() {
    if (root) root->SetActive(false);
}
