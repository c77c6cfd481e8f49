#include "game/scenes/scene_registry.h"

#include "engine/core/world.h"
#include "game/scenes/game_scene.h"

namespace scenes {

void RegisterAll(engine::World& world) {
    // The logo and loading scenes get their content with the start-up screens.
    world.RegisterScene(kLogo, [](engine::World&) {});
    world.RegisterScene(kGame, BuildGameScene);
    world.RegisterScene(kLoading, [](engine::World&) {});
}

}  // namespace scenes
