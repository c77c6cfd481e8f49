#include "game/leaderboard/rank_move_behaviour.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"

namespace TarnCore::Leaderboard {

void RankMoveBehaviour::OnStateEnter(engine::Animator& /*animator*/) {
    if (to < 1 || to > 3 || from <= to) return;  // no move within the top three: the clip says it all
    // From outside the top three the old third place leaves; from inside, the player's old row does.
    const int leaving = from >= 4 ? 2 : from - 1;
    for (int place = to; place <= 3 && place - 1 < leaving; ++place) {
        engine::GameObject* row = rows[static_cast<std::size_t>(place - 1)];
        if (row) engine::TweenLocalMoveY(row->transform(), row->transform().localPosition().y - slotHeight, kMoveTime);
    }
    if (engine::GameObject* row = rows[static_cast<std::size_t>(leaving)])
        engine::TweenScale(row->transform(), {0, 0, 1}, kShrinkTime).SetEase(engine::Ease::InSine);
}

}  // namespace TarnCore::Leaderboard
