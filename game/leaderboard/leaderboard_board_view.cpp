#include "game/leaderboard/leaderboard_board_view.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/int_extensions.h"

namespace TarnCore::Leaderboard {

void LeaderboardBoardView::Draw(const Labels& rank, const Labels& name, const Labels& score,
                                const std::vector<LeaderboardRecord>& board) {
    // The last row of a board is the player's own row: a short board (fewer players than places) keeps its
    // top rows at the top and the player's row in the last place, with empty places between.
    const std::size_t top = board.empty() ? 0 : std::min<std::size_t>(board.size() - 1, kRows - 1);
    for (std::size_t i = 0; i < kRows; ++i) {
        const std::size_t from = i + 1 == kRows ? board.size() - 1 : i;
        if (!board.empty() && (i < top || i + 1 == kRows)) {
            const LeaderboardRecord& row = board[from];
            if (i + 1 == kRows) {
                if (rank[i]) rank[i]->text = IntExtensions::RankText(row.rank);
            } else if (name[i]) {
                name[i]->text = row.name;
            }
            if (score[i]) NumberFormat::Grouped(score[i]->text, row.score);
        } else {
            if (rank[i]) rank[i]->text.clear();
            if (name[i]) name[i]->text.clear();
            if (score[i]) score[i]->text.clear();
        }
    }
}

void LeaderboardBoardView::ShowArrow(const Arrows& arrows, int index) {
    for (std::size_t i = 0; i < arrows.size(); ++i)
        if (arrows[i]) arrows[i]->SetActive(static_cast<int>(i) == index);
}

}  // namespace TarnCore::Leaderboard
