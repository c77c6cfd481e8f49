/*
 * Starts the run a single time: AfterFrame returns early until the frame count reaches kStartFrame
 * and a GameFlowManager exists, then latches started_ so that later frames do nothing.
 */
#include "app/floebolt/scripted_start.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/run/game_flow_manager.h"
#include "game/ui/ui_manager.h"

void ScriptedStart::AfterFrame(const engine::World& world) {
    if (started_ || world.time().frameCount < kStartFrame || !GameFlowManager::Peek()) return;
    started_ = true;
    if (showRunScreen_ && UIManager::Peek()) {
        UIManager& ui = UIManager::Instance();
        ui.starting = true;
        if (ui.titleUI) ui.titleUI->SetActive(false);
        if (ui.mainUI) ui.mainUI->SetActive(true);
    }
    GameFlowManager::Instance().StartGame();
}
