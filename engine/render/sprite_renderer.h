// A picture in the world: a sprite drawn at its object's position, sized in world units, tinted, and lit.
#pragma once

#include <string_view>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_id.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(Kind::Sprite) {}
    explicit SpriteRenderer(std::string_view spriteName, Vector2 size = {1, 1})
        : Renderer(Kind::Sprite), sprite(SpriteId::Of(spriteName)), size(size) {}

    SpriteId sprite;                 // none: a plain rectangle of the tint
    Color color = Color::White();    // multiplied with the material's "_BaseColor"
    Vector2 size{1, 1};              // world units, before the object's scale
    Vector2 pivot{0.5f, 0.5f};       // the point of the picture at the object's position, 0..1 from bottom-left
    bool flipX = false;              // mirrors about the pivot; a negative scale does too
    bool flipY = false;

    void SetSprite(std::string_view name) { sprite = SpriteId::Of(name); }

    // The world-space box the picture covers, ignoring rotation (for the game's hit tests and placement).
    Rect bounds() const;
};

}  // namespace engine
