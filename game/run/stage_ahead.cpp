#include "game/run/stage_ahead.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "game/run/detect_die.h"
#include "game/run/detect_hole.h"
#include "game/run/detect_pickup.h"
#include "game/run/detect_roll.h"
#include "game/stage/stage_block.h"
#include "game/stage/stage_manager.h"

namespace {
constexpr std::size_t kCapacity = 256;
// How far ahead of `fromX` the bot looks: what a player sees ahead on a 16:9 screen. The stage is built
// farther (for wider screens), but a longer sight only lengthens every plan without changing the play.
constexpr float kSight = 11.5f;
// Blocks remembered: more than are ever in sight at once.
constexpr std::size_t kRememberedBlocks = 32;

// The hazard a collider stands for, or none for a pickup or a collider without a detector.
bool KindOf(const engine::BoxCollider& collider, ModelHazard::Kind& kind) {
    const Detect* detect = collider.GetComponentInParent<Detect>();
    if (!detect || dynamic_cast<const DetectPickup*>(detect)) return false;
    if (dynamic_cast<const Detect_Die*>(detect)) {
        kind = ModelHazard::Kind::Deadly;
    } else if (dynamic_cast<const Detect_Hole*>(detect)) {
        kind = ModelHazard::Kind::Hole;
    } else if (dynamic_cast<const Detect_Roll*>(detect)) {
        kind = ModelHazard::Kind::Roll;
    } else {
        kind = ModelHazard::Kind::Slowing;
    }
    return true;
}

}  // namespace

StageAhead::StageAhead() {
    hazards_.reserve(kCapacity);
    colliders_.reserve(kCapacity);
    blocks_.resize(kRememberedBlocks);
}

bool StageAhead::BlockBoxes::Holds(const StageBlock& b, float blockX) const {
    if (block != &b || x != blockX || attachedCount != b.cacheObj.size()) return false;
    for (std::size_t i = 0; i < attachedCount; ++i)
        if (attached[i] != b.cacheObj[i] || attached[i]->parent() != &b.gameObject()) return false;
    return true;
}

const StageAhead::BlockBoxes* StageAhead::Boxes(const StageBlock& block, float blockX) {
    for (const BlockBoxes& known : blocks_)
        if (known.Holds(block, blockX)) return &known;
    if (block.cacheObj.size() > BlockBoxes::kMaxAttached) return nullptr;
    // Every detector's collider, switched on or not: which of them are live is asked at each read.
    colliders_.clear();
    block.gameObject().GetComponentsInChildren(colliders_, true);
    BlockBoxes made;
    for (engine::BoxCollider* collider : colliders_) {
        ModelHazard h;
        if (!KindOf(*collider, h.kind)) continue;
        if (made.boxCount == BlockBoxes::kMaxBoxes) return nullptr;
        h.box = collider->worldBounds();
        made.boxes[made.boxCount] = h;
        made.colliders[made.boxCount++] = collider;
    }
    made.block = &block;
    made.x = blockX;
    for (engine::GameObject* attached : block.cacheObj) made.attached[made.attachedCount++] = attached;
    BlockBoxes& slot = blocks_[nextBlock_];
    nextBlock_ = (nextBlock_ + 1) % blocks_.size();
    slot = made;
    return &slot;
}

bool StageAhead::Read(float fromX) {
    hazards_.clear();
    if (!StageManager::Peek()) return false;
    StageManager& stage = StageManager::Instance();
    newestBlock_ = stage.blockIndex;
    knownUntil_ = fromX;
    for (StageBlock* block : stage.blocks) {
        const float blockX = block->transform().position().x;
        if (blockX - 0.5f > fromX + kSight) continue;
        knownUntil_ = std::max(knownUntil_, blockX + 0.5f);
        if (blockX + 0.5f < fromX) continue;
        if (const BlockBoxes* boxes = Boxes(*block, blockX)) {
            for (std::size_t i = 0; i < boxes->boxCount; ++i) {
                if (!boxes->colliders[i]->isActiveAndEnabled()) continue;
                const ModelHazard& h = boxes->boxes[i];
                if (h.box.xMax() < fromX) continue;
                if (hazards_.size() < kCapacity) hazards_.push_back(h);
            }
            continue;
        }
        colliders_.clear();
        block->gameObject().GetComponentsInChildren(colliders_);
        for (engine::BoxCollider* collider : colliders_) {
            ModelHazard h;
            if (!collider->isActiveAndEnabled() || !KindOf(*collider, h.kind)) continue;
            h.box = collider->worldBounds();
            if (h.box.xMax() < fromX) continue;
            if (hazards_.size() < kCapacity) hazards_.push_back(h);
        }
    }
    std::sort(hazards_.begin(), hazards_.end(),
              [](const ModelHazard& a, const ModelHazard& b) { return a.box.x < b.box.x; });
    return true;
}
