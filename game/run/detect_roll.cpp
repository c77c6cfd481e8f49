/*
 * Starts a roll only from the Dash state; otherwise the contact does nothing.
 */
#include "game/run/detect_roll.h"

#include "game/run/runner_manager.h"

void Detect_Roll::Detected() {
    RunnerManager& runner = RunnerManager::Instance();
    if (runner.runState == RunnerState::Dash) runner.Roll();
}
