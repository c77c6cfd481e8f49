// What a player sees of the stage ahead: the boxes of the obstacles, holes and roll zones on the live
// blocks, read from their detectors' colliders. Kept in lists that are reused, so reading allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/run/runner_model.h"

class StageBlock;

namespace engine {
class BoxCollider;
class GameObject;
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
    // The boxes of one block as last read: a block keeps what it carries from being built until its ring
    // hands it out again, so a block in sight is walked once, not at every read.
    struct BlockBoxes {
        static constexpr std::size_t kMaxBoxes = 8;
        static constexpr std::size_t kMaxAttached = 8;
        const StageBlock* block = nullptr;
        float x = 0;
        std::uint8_t boxCount = 0;
        std::uint8_t attachedCount = 0;
        std::array<ModelHazard, kMaxBoxes> boxes{};
        std::array<const engine::BoxCollider*, kMaxBoxes> colliders{};
        std::array<const engine::GameObject*, kMaxAttached> attached{};
        bool Holds(const StageBlock& b, float blockX) const;
    };

    const BlockBoxes* Boxes(const StageBlock& block, float blockX);

    std::vector<ModelHazard> hazards_;
    std::vector<engine::BoxCollider*> colliders_;
    std::vector<BlockBoxes> blocks_;  // a small ring, one entry per block recently in sight
    std::size_t nextBlock_ = 0;
    float knownUntil_ = 0;
    int newestBlock_ = -1;
};
