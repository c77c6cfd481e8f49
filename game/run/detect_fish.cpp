/*
 * Scores the pickup as fish or bonus item and hides it either way.
 */
#include "game/run/detect_fish.h"

#include "game/run/game_flow_manager.h"
#include "game/stage/random_object.h"

void Detect_Fish::Detected() {
    if (GameFlowManager* run = CheckedFlow()) {
        if (isBonus) {
            run->EatBonus(*this);
        } else {
            run->EatFish(*this);
        }
    }
    Hide();
}

// Without a random look it falls back to effect 0.
int Detect_Fish::lookIndex() const { return randomObj ? randomObj->index : 0; }
