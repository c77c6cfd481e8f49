/*
 * The slowing contact, and the checked access to the run and the hero that the subclasses go
 * through.
 */
#include "game/run/detect.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/run/game_flow_manager.h"

// A speed of 10 becomes 8.5, while 4.5 would give 3.825 and is held at 4.
void Detect::Detected() { GameFlowManager::speed = std::max(kSlowFloor, GameFlowManager::speed * kSlowFactor); }

GameFlowManager* Detect::CheckedFlow() const {
    if (!flow) engine::Log::Error("detector " + gameObject().name() + " was never handed its run");
    return flow;
}

RunnerManager* Detect::CheckedRunner() const {
    if (!runner) engine::Log::Error("detector " + gameObject().name() + " was never handed the hero");
    return runner;
}
