/*
 * Scores the pickup as snow or bonus item, then hides it either way.
 */
#include "game/run/detect_snow.h"

#include "game/run/game_flow_manager.h"

void Detect_Snow::Detected() {
    if (GameFlowManager* run = CheckedFlow()) {
        if (isBonus) {
            run->EatBonus(*this);
        } else {
            run->EatSnow(*this);
        }
    }
    Hide();
}
