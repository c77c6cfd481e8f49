// One board of the full board screen: the player's own rank and score on top and a scrolling column of
// rows below.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "game/leaderboard/leaderboard_record.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class FullLeaderboardSubUI : public engine::Component {
public:
    engine::Text* rankLabel = nullptr;
    engine::Text* scoreLabel = nullptr;
    engine::RectTransform* listRoot = nullptr;  // the column of rows (inside a scroll view)

    // The player's numbers, and the rows in order (the old rows go); the column is laid out at once and
    // scrolled to its top.
    void Setup(int rank, std::uint64_t score, const std::vector<TarnCore::Leaderboard::LeaderboardRecord>& infos);
};
