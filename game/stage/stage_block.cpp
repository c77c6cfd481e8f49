#include "game/stage/stage_block.h"

#include "engine/core/game_object.h"
#include "game/stage/stage_contact.h"

namespace {
constexpr std::size_t kAttachmentCapacity = 8;  // two obstacles and three pickups, with room to spare
}

void StageBlock::Awake() {
    cacheObj.reserve(kAttachmentCapacity);
    fishs.reserve(kAttachmentCapacity);
}

engine::Vector3 StageBlock::PickupPosition(int slot, int height) {
    return {static_cast<float>(slot) * kSlotSpacing - kSlotSpacing, kPickupBase + static_cast<float>(height) * kPickupStep,
            0};
}

void StageBlock::AddObstacle(engine::GameObject& target) {
    cacheObj.push_back(&target);
    target.SetParent(&gameObject(), false);
    target.transform().SetLocalPosition({});
}

void StageBlock::AddFish(engine::GameObject& target, int slot, int height) {
    cacheObj.push_back(&target);
    fishs.push_back(&target);
    target.SetParent(&gameObject(), false);
    target.transform().SetLocalPosition(PickupPosition(slot, height));
}

void StageBlock::Cleanup() {
    // An attachment a ring has meanwhile given to another block is no longer beneath this one: left alone.
    for (engine::GameObject* attached : cacheObj)
        if (attached->parent() == &gameObject()) attached->SetParent(nullptr, true);
    cacheObj.clear();
    fishs.clear();
}

void StageBlock::BonusTime() {
    for (engine::GameObject* pickup : fishs)
        if (auto* detect = pickup->GetComponent<StageContact>()) detect->BecomeBonus();
}
