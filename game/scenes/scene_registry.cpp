/*
 * Hands the world a builder for each scene number; the shared screen content goes in first, from
 * the application's content folder.
 */
#include "game/scenes/scene_registry.h"

#include "engine/core/world.h"
#include "engine/platform/application.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/loading_scene_content.h"
#include "game/scenes/logo_scene_content.h"
#include "game/scenes/ui_content.h"

namespace scenes {

void RegisterAll(engine::World& world) {
    // Without an Application service this step is skipped, yet the scenes still register.
    if (const auto* app = world.FindService<engine::Application>()) RegisterScreenContent(world, app->contentFolder());
    world.RegisterScene(kLogo, BuildLogoScene);
    world.RegisterScene(kGame, BuildGameScene);
    world.RegisterScene(kLoading, BuildLoadingScene);
}

}  // namespace scenes
