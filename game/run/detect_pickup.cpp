/*
 * Keeps isBonus and the visible look in step, both on reuse and when bonus time starts.
 */
#include "game/run/detect_pickup.h"

#include "engine/core/game_object.h"
#include "game/run/game_flow_manager.h"

void DetectPickup::Cleanup() {
    const GameFlowManager* run = CheckedFlow();
    isBonus = run && run->bonusDuration > 0;
    ShowLook(isBonus);
}

// Inactive pickups are skipped, because Cleanup sets their look on reuse.
void DetectPickup::BonusTime() {
    if (!gameObject().activeInHierarchy()) return;
    isBonus = true;
    ShowLook(true);
}

void DetectPickup::ShowLook(bool asBonus) {
    if (normal) normal->SetActive(!asBonus);
    if (bonus) bonus->SetActive(asBonus);
}

void DetectPickup::Hide() { gameObject().SetActive(false); }
