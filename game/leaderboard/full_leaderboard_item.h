// One row of the full board screen: rank, name and score, and the highlight of the player's own row.
#pragma once

#include "engine/core/component.h"
#include "game/leaderboard/leaderboard_record.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class FullLeaderboardItem : public engine::Component {
public:
    engine::Text* rankLabel = nullptr;
    engine::Text* nameLabel = nullptr;
    engine::Text* scoreLabel = nullptr;
    engine::GameObject* myImage = nullptr;  // shown on the player's own row

    void Setup(const TarnCore::Leaderboard::LeaderboardRecord& info);
};
