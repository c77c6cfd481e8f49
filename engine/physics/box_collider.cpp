/*
 * Computes a box's world rectangle from its local size and offset.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Rect BoxCollider::worldBounds() const {
    const Transform& t = transform();
    Vector3 position, scale;
    t.WorldPositionAndScale(position, scale);
    // A mirrored object has a negative scale, yet the width must be positive: size 2 at scale -3
    // gives 6. The offset below keeps its sign.
    const float width = std::abs(size.x * scale.x);
    const float height = std::abs(size.y * scale.y);
    const float centerX = position.x + center.x * scale.x;
    const float centerY = position.y + center.y * scale.y;
    return {centerX - width / 2, centerY - height / 2, width, height};
}

}  // namespace engine
