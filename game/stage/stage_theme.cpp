/*
 * Brings a theme into the world from resources named by number and part, and later applies its
 * look. LoadTheme creates the background, sky and stage, and returns the StageTheme component
 * found on the stage object. When that component starts, it copies its ambient colours into the
 * render settings and its icons onto the ThemeImage objects.
 */
#include "game/stage/stage_theme.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/ui/image.h"
#include "game/stage/theme_image.h"

namespace {

void ResetLocal(engine::GameObject& object) {
    object.transform().SetLocalPosition({});
    object.transform().SetLocalScale(engine::Vector3::One());
    object.transform().SetLocalEulerAngles({});
}

}  // namespace

std::string StageTheme::ResourceName(int key, std::string_view part) {
    return "Theme/" + std::to_string(key) + "/" + std::string(part);
}

StageTheme* StageTheme::LoadTheme(int key) {
    engine::ResourceRegistry& resources = engine::Resources();
    if (!resources.HasPrefab(ResourceName(key, "Stage"))) {
        engine::Log::Error("theme " + std::to_string(key) + " has no stage template");
        if (key == 0) return nullptr;
        // The key itself is replaced, so background, sky and stage all come from theme 0. This is
        // settled before anything is created, so a failed lookup leaves nothing behind.
        key = 0;
        if (!resources.HasPrefab(ResourceName(key, "Stage"))) return nullptr;
    }
    if (engine::GameObject* background = resources.Instantiate(ResourceName(key, "Background"))) ResetLocal(*background);
    if (resources.HasPrefab(ResourceName(key, "Sky"))) {
        // The sky is optional and hangs beneath the main camera, so it moves with it; with no
        // camera it is created without a parent.
        engine::Camera* camera = engine::Camera::main(engine::World::Current());
        if (engine::GameObject* sky =
                resources.Instantiate(ResourceName(key, "Sky"), camera ? &camera->gameObject() : nullptr))
            ResetLocal(*sky);
    }
    engine::GameObject* stage = resources.Instantiate(ResourceName(key, "Stage"));
    StageTheme* theme = stage ? stage->GetComponent<StageTheme>() : nullptr;
    if (!theme) engine::Log::Error("the stage template of theme " + std::to_string(key) + " has no StageTheme");
    return theme;
}

engine::GameObject& StageTheme::Make(const Template& from, engine::GameObject* parent) {
    return from(engine::World::Current(), parent);
}

void StageTheme::ApplySprite(engine::GameObject* target, ThemeSpriteType spriteType) const {
    // A missing target or one without an Image is passed over silently, so Start can call this for
    // every ThemeImage it finds.
    engine::Image* image = target ? target->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    switch (spriteType) {
        case ThemeSpriteType::Bigfish: image->sprite = fishIcon; break;
        case ThemeSpriteType::Snow: image->sprite = snowIcon; break;
        case ThemeSpriteType::Bonus: image->sprite = bonusIcon; break;
    }
}

void StageTheme::Start() {
    if (auto* settings = world().FindService<engine::RenderSettings>()) {
        settings->ambientSkyColor = skyColor;
        settings->ambientEquatorColor = equatorColor;
        settings->ambientGroundColor = groupColor;
    }
    // Icons of HUD panels still hidden are set now, so a panel first shown during the run assigns nothing.
    for (ThemeImage* image : world().FindObjectsOfType<ThemeImage>(true)) ApplySprite(&image->gameObject(), image->spriteType);
}
