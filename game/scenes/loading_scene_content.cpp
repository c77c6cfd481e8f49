/*
 * Puts the loading picture and the LoadingScene component on one canvas, so the picture shows
 * while LoadingScene waits.
 */
#include "game/scenes/loading_scene_content.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "game/scenes/loading_scene.h"
#include "game/scenes/screens/ui_screen_parts.h"

void BuildLoadingScene(engine::World& world) {
    engine::GameObject& canvas = MakeCanvas(world, "LoadingCanvas", 0);
    BuildLoadingPicture(world, canvas);
    canvas.AddComponent<LoadingScene>();
}
