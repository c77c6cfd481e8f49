/*
 * Fills one board panel in a single pass: the player's rank and score first, then the list, whose
 * old rows are removed before new ones are made from the row prefab of the full board screen. The
 * daily screen's board takes its rows from that prefab too. Without a list just the two labels are
 * set, and without a prefab the list ends up empty.
 */
#include "game/leaderboard/full_leaderboard_sub_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/full_leaderboard_item.h"
#include "game/leaderboard/full_leaderboard_ui.h"
#include "game/leaderboard/int_extensions.h"

void FullLeaderboardSubUI::Setup(int rank, std::uint64_t score,
                                 const std::vector<TarnCore::Leaderboard::LeaderboardRecord>& infos) {
    if (rankLabel) rankLabel->text = IntExtensions::RankText(rank);
    if (scoreLabel) NumberFormat::Grouped(scoreLabel->text, score);
    if (!listRoot) return;

    engine::GameObject& list = listRoot->gameObject();
    engine::World& w = world();
    // Destruction waits for the end of the frame; switched off now, the old rows leave the layout at once.
    const std::vector<engine::GameObject*> old = list.children();
    for (engine::GameObject* row : old) {
        row->SetActive(false);
        w.Destroy(*row);
    }
    const FullLeaderboardUI& screen = FullLeaderboardUI::Instance();
    if (screen.itemPrefab) {
        for (const TarnCore::Leaderboard::LeaderboardRecord& info : infos) {
            engine::GameObject& row = screen.itemPrefab(w, &list);
            row.SetActive(true);
            row.transform().SetLocalScale(engine::Vector3::One());
            if (auto* item = row.GetComponent<FullLeaderboardItem>()) item->Setup(info);
        }
    }
    // The rebuild comes before the scroll reset, so the column is already laid out with its new
    // rows when it goes back to the top.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*listRoot);
    listRoot->anchoredPosition = {0, 0};
}
