// A friend's marker on the stage: placed where the run's score passes the friend's best score, it shows
// the friend's avatar and, for the friends at the top of the list, the flag of their display rank.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "game/friends/friend_info.h"

namespace engine {
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace TarnCore::Friend {

class FriendMilestone : public engine::Component {
public:
    engine::SpriteRenderer* headImage = nullptr;  // the friend's avatar
    std::vector<engine::GameObject*> rankFlag;    // one per display rank 0, 1, 2, …
    // One per display rank (as many as rankFlag), then the one of a friend without display rank.
    std::vector<engine::GameObject*> rankImage;

    void Setup(const FriendInfo& info);
};

}  // namespace TarnCore::Friend
