#include "game/scenes/loading_scene.h"

#include "engine/core/world.h"
#include "game/common/build_index.h"

void LoadingScene::Start() { StartRoutine(Stay()); }

engine::Routine LoadingScene::Stay() {
    co_await engine::Wait(kStay);
    // Memory of the old scene is released as its objects are destroyed: there is nothing to collect here.
    world().LoadScene(scenes::kGame);
}
