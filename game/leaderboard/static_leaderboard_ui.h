// The two small world boards on a panel other than the result screen: drawn from the leaderboard manager
// each time the panel becomes visible, without effects.
#pragma once

#include "engine/core/component.h"
#include "game/leaderboard/leaderboard_boards.h"

namespace TarnCore::Leaderboard {

class StaticLeaderboardUI : public engine::Component, public LeaderboardBoards {
public:
    void UpdateDisplay();

protected:
    void OnEnable() override { UpdateDisplay(); }
};

}  // namespace TarnCore::Leaderboard
