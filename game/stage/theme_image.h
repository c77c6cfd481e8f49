// A HUD image that shows the current theme's icon of its kind (big fish, snow, bonus) once it starts.
#pragma once

#include "engine/core/component.h"
#include "game/stage/theme_sprite_type.h"

class ThemeImage : public engine::Component {
public:
    ThemeSpriteType spriteType = ThemeSpriteType::Bigfish;

    ThemeImage() = default;
    explicit ThemeImage(ThemeSpriteType type) : spriteType(type) {}

protected:
    void Start() override;
};
