/*
 * Checks a requested theme and character against the registered prefabs and writes them to the
 * player preferences, returning a message on failure and nothing on success.
 */
#include "game/scenes/look_choice.h"

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/res/resource_registry.h"
#include "game/run/runner_manager.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage_theme.h"

std::optional<std::string> StoreLookChoice(engine::World& world, std::optional<int> theme, std::optional<int> character) {
    // With nothing asked for, this counts as success and the preferences are neither changed nor
    // saved.
    if (!theme && !character) return std::nullopt;
    const auto& resources = world.Get<engine::ResourceRegistry>();
    engine::Prefs& prefs = engine::PlayerPrefs();
    if (theme) {
        if (!resources.HasPrefab(StageTheme::ResourceName(*theme, "Stage")))
            return "there is no stage theme " + std::to_string(*theme) + " in content/themes";
        prefs.SetInt(StageManager::kThemeKey, *theme);
    }
    if (character) {
        if (!resources.HasPrefab("Character/" + std::to_string(*character) + "/Character"))
            return "there is no character " + std::to_string(*character) + " in content/characters";
        prefs.SetInt(RunnerManager::kCharacterKey, *character);
    }
    // One save covers both keys; a setting that was not asked for keeps its stored value.
    if (!prefs.Save()) return "the choice of theme and character could not be stored";
    return std::nullopt;
}
