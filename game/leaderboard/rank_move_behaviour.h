// The after effect of a rank move on a small board, as an animator state behaviour: entering the state of a
// move from place `from` to place `to` (1-3; 4 = outside the top three) slides the rows between one place
// down and lets the row that leaves the top three, or the player's old row, shrink away, while the state's
// own clip carries the player's highlighted row up to its new place.
#pragma once

#include <array>

#include "engine/anim/state_machine_behaviour.h"

namespace engine {
class GameObject;
}

namespace TarnCore::Leaderboard {

class RankMoveBehaviour : public engine::StateMachineBehaviour {
public:
    static constexpr float kMoveTime = 0.6f;
    static constexpr float kShrinkTime = 0.3f;

    std::array<engine::GameObject*, 4> rows{};  // the board's rows, top first (scene objects)
    float slotHeight = 0;                       // canvas units between two rows
    int from = 4;
    int to = 4;

    void OnStateEnter(engine::Animator& animator) override;
};

}  // namespace TarnCore::Leaderboard
