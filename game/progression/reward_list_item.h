// One row of the reward list: the threshold, the rewarded item, whether it is locked, unlocked or not
// released yet (with its release month), and the player's progress towards it.
#pragma once

#include "engine/core/component.h"
#include "game/progression/item_release_info.h"
#include "game/progression/reward_condition.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class RewardListItem : public engine::Component {
public:
    ItemReleaseInfo parent;  // the item's release record

    // ---- scene references
    engine::Image* iconImage = nullptr;
    engine::Text* scoreLabel = nullptr;
    engine::Text* descLabel = nullptr;
    engine::GameObject* unlockedImage = nullptr;
    engine::GameObject* lockedImage = nullptr;
    engine::GameObject* notReleaseImage = nullptr;
    engine::GameObject* notReleaseBG = nullptr;
    engine::Image* highProgressBar = nullptr;
    engine::Image* totalProgressBar = nullptr;

    void Setup(const RewardCondition& cond, bool isHigh);
    // Opens the item's address (the row's button).
    void Go();
};
