/*
 * Scores the pickup by its isBonus flag, then hides it even when no run was handed over.
 */
#include "game/run/detect_big_fish.h"

#include "game/run/game_flow_manager.h"

void Detect_BigFish::Detected() {
    if (GameFlowManager* run = CheckedFlow()) {
        if (isBonus) {
            run->EatBonus(*this);
        } else {
            run->EatBigFish(*this);
        }
    }
    Hide();
}
