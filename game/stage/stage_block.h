// One block of the stage (on every block template): the descriptor it was built from and the obstacles and
// pickups attached to it since, which it lets go when its ring pool hands it out again.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/stage/block_info.h"

namespace engine {
class GameObject;
}

class StageBlock : public engine::Component {
public:
    static constexpr float kSlotSpacing = 0.33f;  // slot k stands at k * 0.33 - 0.33 (rear, middle, front)
    static constexpr float kPickupBase = 0.03f;   // height of step 0
    static constexpr float kPickupStep = 0.24f;   // height per step

    BlockInfo info;                             // the descriptor the block was last built from
    std::vector<engine::GameObject*> cacheObj;  // obstacles and pickups attached since the last Cleanup
    std::vector<engine::GameObject*> fishs;     // the pickups among them

    // Puts an obstacle beneath the block at its origin (its template places its looks).
    void AddObstacle(engine::GameObject& target);
    // Puts a pickup beneath the block in slot 0..2 at height step `height`.
    void AddFish(engine::GameObject& target, int slot, int height);
    // Lets go of what the block carried: every attachment still beneath it moves to the scene root where it
    // stands (so old obstacles and uneaten pickups stay behind until their own rings reuse them).
    void Cleanup();
    // Marks every pickup the block carries as a bonus item.
    void BonusTime();

    static engine::Vector3 PickupPosition(int slot, int height);

protected:
    void Awake() override;
};
