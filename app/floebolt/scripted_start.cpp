#include "app/floebolt/scripted_start.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/run/game_flow_manager.h"
#include "game/ui/ui_manager.h"

void ScriptedStart::AfterFrame(const engine::World& world) {
    if (world.sceneLoadCount() != sceneLoad_) {
        sceneLoad_ = world.sceneLoadCount();
        started_ = false;
    }
    if (started_ || !GameFlowManager::Peek()) return;
    GameFlowManager& flow = GameFlowManager::Instance();
    if (flow.recorder().SceneFrameOf(world) < startFrame_ || flow.isPlaying || !flow.isActive) return;
    started_ = true;
    if (UIManager::Peek()) {
        UIManager& ui = UIManager::Instance();
        ui.starting = true;
        if (ui.titleUI) ui.titleUI->SetActive(false);
        if (ui.mainUI) ui.mainUI->SetActive(true);
    }
    flow.StartGame();
}
