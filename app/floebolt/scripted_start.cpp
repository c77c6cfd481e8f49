#include "app/floebolt/scripted_start.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/run/game_flow_manager.h"
#include "game/ui/ui_manager.h"

void ScriptedStart::AfterFrame(engine::World& world) {
    if (world.sceneLoadCount() != sceneLoad_) {
        if (sceneLoad_ >= 0) nextPause_ = pauses_.size();  // the recording's focus losses were its first run's
        sceneLoad_ = world.sceneLoadCount();
        started_ = false;
    }
    if (!GameFlowManager::Peek()) return;
    GameFlowManager& flow = GameFlowManager::Instance();
    if (!started_ && flow.recorder().SceneFrameOf(world) >= startFrame_ && !flow.isPlaying && flow.isActive) {
        started_ = true;
        if (UIManager::Peek()) {
            UIManager& ui = UIManager::Instance();
            ui.starting = true;
            if (ui.titleUI) ui.titleUI->SetActive(false);
            if (ui.mainUI) ui.mainUI->SetActive(true);
        }
        flow.StartGame();
    }
    // A focus lost right after the start's frame comes after the start, as in the window.
    while (started_ && nextPause_ < pauses_.size() && pauses_[nextPause_] <= flow.recorder().SceneFrameOf(world)) {
        ++nextPause_;
        world.BroadcastApplicationFocus(false);
    }
}
