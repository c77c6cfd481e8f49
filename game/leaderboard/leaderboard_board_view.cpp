#include "game/leaderboard/leaderboard_board_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/leaderboard/int_extensions.h"

namespace TarnCore::Leaderboard {

void LeaderboardBoardView::Draw(const Labels& rank, const Labels& name, const Labels& score,
                                const std::vector<LeaderboardRecord>& board) {
    for (std::size_t i = 0; i < kRows; ++i) {
        if (i < board.size()) {
            const LeaderboardRecord& row = board[i];
            if (i + 1 == kRows) {
                if (rank[i]) rank[i]->text = IntExtensions::ToStringWithSuffix(row.rank);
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
