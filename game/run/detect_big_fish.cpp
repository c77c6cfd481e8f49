/*
 * Hides the pickup only after the flow manager has scored it and placed its effect.
 */
#include "game/run/detect_big_fish.h"

#include "game/run/game_flow_manager.h"

void Detect_BigFish::Detected() {
    if (isBonus) {
        GameFlowManager::Instance().EatBonus(*this);
    } else {
        GameFlowManager::Instance().EatBigFish(*this);
    }
    Hide();
}
