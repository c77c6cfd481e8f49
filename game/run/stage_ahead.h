// What a player sees of the stage ahead: the boxes of the obstacles, holes and roll zones on the live
// blocks, read from their detectors' colliders. Kept in lists that are reused, so reading allocates nothing.
#pragma once

#include <vector>

#include "game/run/runner_model.h"

namespace engine {
class BoxCollider;
}

class StageAhead {
public:
    StageAhead();

    // Reads the live blocks of the stage from `fromX` on. False when there is no stage.
    bool Read(float fromX);

    const std::vector<ModelHazard>& hazards() const { return hazards_; }
    // The right edge of the farthest block in sight: nothing is known beyond it.
    float knownUntil() const { return knownUntil_; }
    // The newest block's number, to tell when something new came into view.
    int newestBlock() const { return newestBlock_; }

private:
    std::vector<ModelHazard> hazards_;
    std::vector<engine::BoxCollider*> colliders_;
    float knownUntil_ = 0;
    int newestBlock_ = -1;
};
