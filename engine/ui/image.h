// A UI picture from a named sprite, plain or filled from the left (progress bars, timers).
#pragma once

#include <optional>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };

    std::string sprite;            // resource name ("Sprites/1000/ButtonIcon"); empty draws a plain colour box
    Type type = Type::Simple;
    float fillAmount = 1;          // Filled: the part shown, from the left edge, 0..1
    bool preserveAspect = false;   // draw the sprite as large as fits the rect without stretching it

    UiGraphicKind kind() const override { return UiGraphicKind::Image; }

    // The sprite's size in pixels, from the world's SpriteSizes; none when unknown.
    std::optional<Vector2> spriteSize() const;
    // Sizes the element's rect to the sprite's pixel size, keeping its anchors; false when the size is unknown.
    bool SetNativeSize();
    // The fill actually drawn: 1 for Simple, fillAmount clamped for Filled.
    float effectiveFill() const { return type == Type::Filled ? Clamp01(fillAmount) : 1.0f; }
};

}  // namespace engine
