/*
 * Sets the sprite once at Start, and leaves the image alone when no theme exists.
 */
#include "game/stage/theme_image.h"

#include "engine/core/game_object.h"
#include "game/stage/stage_theme.h"

void ThemeImage::Start() {
    if (StageTheme::Peek()) StageTheme::Instance().ApplySprite(&gameObject(), spriteType);
}
