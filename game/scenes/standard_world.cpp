/*
 * Assembles a world ready to load the game's scenes: engine services first, then the game's
 * characters, stage themes, audio and scenes. The options decide whether a bot plays, whether
 * input follows a script and whether it is recorded. The caller owns the returned world, which has
 * already been made the current one.
 */
#include "game/scenes/standard_world.h"

#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_services.h"
#include "engine/input/screen.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_services.h"
#include "engine/render/media_services.h"
#include "engine/tween/motion_services.h"
#include "game/run/autoplay_bot.h"
#include "game/run/content_version.h"
#include "game/run/run_seeds.h"
#include "game/scenes/prefabs/audio_manager_prefab.h"
#include "game/scenes/prefabs/character_prefabs.h"
#include "game/scenes/prefabs/stage_theme_prefabs.h"
#include "game/scenes/scene_registry.h"

std::unique_ptr<engine::World> CreateStandardWorld(const StandardWorldOptions& options) {
    auto world = std::make_unique<engine::World>(options.seed);
    world->MakeCurrent();
    world->AddService<engine::Screen>();
    // The world and the run seeds start from the same number.
    world->AddService<RunSeeds>(options.seed);
    if (options.autoplay) world->AddService<AutoplayBot>(*world);
    if (options.script) {
        engine::AddInputServices(*world, *options.script);
    } else {
        engine::AddInputServices(*world);
    }
    if (options.record) world->AddService<engine::InputRecorder>(*world);
    engine::AddMotionServices(*world);
    engine::AddMediaServices(*world, options.render, options.audio);
    engine::AddPlatformServices(*world, options.app);
    // Comes after the services because it looks some of them up.
    RegisterGameContent(*world);
    return world;
}

// Without an Application there is no content folder, so only the scenes are registered. A
// RunContentVersion already in the world is kept, not replaced.
void RegisterGameContent(engine::World& world) {
    if (const auto* app = world.FindService<engine::Application>()) {
        RegisterCharacters(world, app->contentFolder());
        RegisterStageThemes(world, app->contentFolder());
        RegisterAudioContent(world, app->contentFolder());
        // Every run's recording names the content it was played on.
        if (!world.FindService<RunContentVersion>())
            world.AddService<RunContentVersion>(ContentVersion(app->contentFolder()).version);
    }
    scenes::RegisterAll(world);
}
