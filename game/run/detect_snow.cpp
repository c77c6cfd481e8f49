/*
 * Picks the handler before bonus time can flip isBonus, so the thirtieth snow still scores as
 * snow.
 */
#include "game/run/detect_snow.h"

#include "game/run/game_flow_manager.h"

void Detect_Snow::Detected() {
    if (isBonus) {
        GameFlowManager::Instance().EatBonus(*this);
    } else {
        GameFlowManager::Instance().EatSnow(*this);
    }
    Hide();
}
