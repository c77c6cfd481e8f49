/*
 * Prepares a world for drawing screens, in the order sprites, strings, scenery, UI pass. The
 * sprite step needs a resource registry already in the world and is passed over without one.
 */
#include "game/scenes/ui_content.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/res/resource_registry.h"
#include "engine/res/sprite_manifest.h"
#include "engine/strings/localization_service.h"
#include "game/scenes/prefabs/scenery_prefabs.h"
#include "game/ui/ui_render_pass.h"

void RegisterScreenContent(engine::World& world, const std::filesystem::path& contentFolder) {
    if (auto* resources = world.FindService<engine::ResourceRegistry>()) {
        auto* manifest = world.FindService<engine::SpriteManifest>();
        if (!manifest) manifest = &world.AddService<engine::SpriteManifest>();
        if (auto error = manifest->Load(contentFolder / "art" / "manifest.json", *resources)) engine::Log::Error(*error);
    }
    // A localization service that is already present is not reloaded here, so a repeated call
    // leaves its tables and chosen locale alone.
    if (!world.FindService<engine::LocalizationService>()) {
        auto& strings = world.AddService<engine::LocalizationService>();
        strings.database().LoadFolder(contentFolder / "strings");
        strings.database().SelectFromEnvironment();
    }
    RegisterScenery(world, contentFolder);
    UiRenderPass::Install(world);
}
