/*
 * Works out a sprite's box from its position, size, scale and pivot.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Rect SpriteRenderer::bounds() const {
    const Vector3 at = transform().position();
    const Vector3 scale = transform().lossyScale();
    const float width = size.x * std::abs(scale.x);
    const float height = size.y * std::abs(scale.y);
    // A flip and a negative scale cancel out. With x 10, width 4 and pivot 0.25 the left edge is
    // 9, or 7 when mirrored.
    const float px = flipX != (scale.x < 0) ? 1 - pivot.x : pivot.x;  // mirrored about the pivot
    const float py = flipY != (scale.y < 0) ? 1 - pivot.y : pivot.y;
    return {at.x - px * width, at.y - py * height, width, height};
}

}  // namespace engine
