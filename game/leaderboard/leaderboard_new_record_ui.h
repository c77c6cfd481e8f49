// One new-record popup of the result screen (a new world place, or a new personal best): its score, and
// the control that closes it and lets the result sequence go on.
#pragma once

#include "engine/core/component.h"

namespace engine {
class Text;
}

namespace TarnCore::Leaderboard {

class LeaderboardNewRecordUI : public engine::Component {
public:
    engine::Text* scoreLabel = nullptr;

    // Hides the popup and continues the result sequence.
    void Next();
};

}  // namespace TarnCore::Leaderboard
