/*
 * Counts the contact first, so the count rises even when canDie is off and nothing else happens.
 */
#include "game/run/detect_die.h"

#include "engine/anim/animator.h"
#include "game/run/runner_manager.h"

void Detect_Die::Detected() {
    ++dieCount;
    if (!RunnerManager::canDie) return;
    RunnerManager* hero = CheckedRunner();
    if (!hero) return;
    hero->Die();
    if (animator) animator->SetInteger("action", 1);
}
