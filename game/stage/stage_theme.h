// A theme's stage template: the block, obstacle and pickup templates the stage is built from, the pickup
// effect, and the ambient light colours the scene takes when the theme starts.
//
// Theme n is three named prefabs: "Theme/n/Background" and "Theme/n/Sky" (scenery; used when registered)
// and "Theme/n/Stage", whose root carries this component.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/res/resource_registry.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/stage/theme_sprite_type.h"

class StageTheme : public TarnSingletonBehaviour<StageTheme> {
public:
    // A template builds one new object under `parent` (null: at the scene root) and returns it.
    using Template = engine::ResourceRegistry::PrefabFactory;

    engine::Color skyColor = engine::Color::White();      // ambient light from the sky
    engine::Color equatorColor = engine::Color::White();  // ... from the horizon
    engine::Color groupColor = engine::Color::White();    // ... from the ground
    std::vector<Template> blockPrefabs;     // by block template number; each root carries a StageBlock
    std::vector<Template> obstaclePrefabs;  // by obstacle template number; each root carries a StageObstacle
    std::vector<Template> fishPrefabs;      // by pickup kind (0 common, 2 less common, 1 rarest); a pickup detector
    Template eatEffect;                     // the pickup effect; its root carries an EatenEffect
    std::string fishIcon;                   // the HUD icons (sprite names) for Bigfish, Snow and Bonus
    std::string snowIcon;
    std::string bonusIcon;

    // "Theme/" + key + "/" + part.
    static std::string ResourceName(int key, std::string_view part);
    // Builds theme `key` (background at the root, sky beneath the main camera, the stage template) and
    // returns the template's StageTheme. A theme without a stage template is logged and theme 0 is built
    // instead; null when theme 0 has none either.
    static StageTheme* LoadTheme(int key);

    // Puts the icon for `spriteType` into the Image on `target`; other values do nothing.
    void ApplySprite(engine::GameObject* target, ThemeSpriteType spriteType) const;

    // Makes one object from a template under `parent`.
    static engine::GameObject& Make(const Template& from, engine::GameObject* parent = nullptr);

protected:
    void Start() override;
};
