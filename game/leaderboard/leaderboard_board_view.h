// Drawing of one small world board (four rows of rank, name and score labels, and its two rank arrows),
// shared by the result screen's boards and the static boards of other panels.
#pragma once

#include <array>
#include <vector>

#include "game/leaderboard/leaderboard_record.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace TarnCore::Leaderboard {

class LeaderboardBoardView {
public:
    static constexpr int kRows = 4;
    using Labels = std::array<engine::Text*, kRows>;  // a missing label is null
    using Arrows = std::array<engine::GameObject*, 2>;  // 0 = the rank improved, 1 = it fell

    // Rows that exist: the last row shows its rank as an ordinal, the others their name (their rank labels
    // are fixed scene texts); every row shows its score grouped in thousands. Rows that do not exist are
    // emptied.
    static void Draw(const Labels& rank, const Labels& name, const Labels& score,
                     const std::vector<LeaderboardRecord>& board);
    // Arrow i is shown exactly when i equals `index` (-1 hides both).
    static void ShowArrow(const Arrows& arrows, int index);
};

}  // namespace TarnCore::Leaderboard
