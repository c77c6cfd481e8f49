/*
 * Rolls a hero in the Dash state and ignores the others.
 */
#include "game/run/detect_roll.h"

#include "game/run/runner_manager.h"

void Detect_Roll::Detected() {
    RunnerManager* hero = CheckedRunner();
    if (hero && hero->runState == RunnerState::Dash) hero->Roll();
}
