#include "game/run/detect_fish.h"

#include "game/run/game_flow_manager.h"

void Detect_Fish::Detected() {
    if (isBonus) {
        GameFlowManager::Instance().EatBonus(*this);
    } else {
        GameFlowManager::Instance().EatFish(*this);
    }
    Hide();
}
