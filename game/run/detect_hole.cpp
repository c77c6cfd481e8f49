/*
 * Counts the contact, then drops the hero if canDie is on.
 */
#include "game/run/detect_hole.h"

#include "game/run/runner_manager.h"

void Detect_Hole::Detected() {
    ++dieCount;
    if (!RunnerManager::canDie) return;
    if (RunnerManager* hero = CheckedRunner()) hero->Holed();
}
