#include "game/scenes/scene_registry.h"

#include "engine/core/world.h"

namespace scenes {

void RegisterAll(engine::World& world) {
    // Each scene's content comes from its own builder; until a scene has content it is an empty world.
    world.RegisterScene(kLogo, [](engine::World&) {});
    world.RegisterScene(kGame, [](engine::World&) {});
    world.RegisterScene(kLoading, [](engine::World&) {});
}

}  // namespace scenes
