/*
 * Collects the colliders on the stage's live blocks into one list of boxes, sorted by left edge,
 * for the runner's model to step against. Each read starts over: blocks are filtered by distance,
 * their colliders by the detector above them, and what is left is classified and measured in world
 * units. The block number and the known edge are taken in the same pass, so they belong to the
 * same view as the list.
 */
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
}

StageAhead::StageAhead() {
    hazards_.reserve(kCapacity);
    colliders_.reserve(kCapacity);
}

bool StageAhead::Read(float fromX) {
    hazards_.clear();
    // Leaving here empties the list but keeps the known edge and block number of the last read.
    if (!StageManager::Peek()) return false;
    StageManager& stage = StageManager::Instance();
    newestBlock_ = stage.blockIndex;
    knownUntil_ = fromX;
    for (StageBlock* block : stage.blocks) {
        const float blockX = block->transform().position().x;
        // A block spans half a unit either side of its x. From 10, sight ends at 21.5, so a block
        // at 22 still counts.
        if (blockX - 0.5f > fromX + kSight) continue;
        knownUntil_ = std::max(knownUntil_, blockX + 0.5f);
        if (blockX + 0.5f < fromX) continue;
        colliders_.clear();
        block->gameObject().GetComponentsInChildren(colliders_);
        for (engine::BoxCollider* collider : colliders_) {
            if (!collider->isActiveAndEnabled()) continue;
            const Detect* detect = collider->GetComponentInParent<Detect>();
            if (!detect || dynamic_cast<const DetectPickup*>(detect)) continue;
            ModelHazard h;
            if (dynamic_cast<const Detect_Die*>(detect)) {
                h.kind = ModelHazard::Kind::Deadly;
            } else if (dynamic_cast<const Detect_Hole*>(detect)) {
                h.kind = ModelHazard::Kind::Hole;
            } else if (dynamic_cast<const Detect_Roll*>(detect)) {
                h.kind = ModelHazard::Kind::Roll;
            } else {
                // Other detectors all land here, including a new kind without its own branch.
                h.kind = ModelHazard::Kind::Slowing;
            }
            h.box = collider->worldBounds();
            if (h.box.xMax() < fromX) continue;
            if (hazards_.size() < kCapacity) hazards_.push_back(h);
        }
    }
    std::sort(hazards_.begin(), hazards_.end(),
              [](const ModelHazard& a, const ModelHazard& b) { return a.box.x < b.box.x; });
    return true;
}
