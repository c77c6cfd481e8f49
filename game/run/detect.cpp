/*
 * Slows the shared run speed on contact: 5 becomes 4.25, then 3.61 is lifted to 4.
 */
#include "game/run/detect.h"

#include <algorithm>

#include "game/run/game_flow_manager.h"

void Detect::Detected() { GameFlowManager::speed = std::max(kSlowFloor, GameFlowManager::speed * kSlowFactor); }

void Detect::Cleanup() { isBonus = false; }

bool Detect::BecomeBonus() {
    const bool changed = !isBonus;
    isBonus = true;
    return changed;
}
