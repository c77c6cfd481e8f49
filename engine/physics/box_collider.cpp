/*
 * Computes a box's world rectangle from position and scale, cached under the transform's stamp
 * until that changes.
 */
#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Rect BoxCollider::worldBounds() const {
    const Transform& t = transform();
    if (t.worldStamp() == boundsStamp_) return bounds_;
    Vector3 position, scale;
    t.WorldPositionAndScale(position, scale);
    // A negative scale mirrors the centre offset but never the size: 2 at scale -3 is 6 wide.
    const float width = std::abs(size_.x * scale.x);
    const float height = std::abs(size_.y * scale.y);
    const float centerX = position.x + center_.x * scale.x;
    const float centerY = position.y + center_.y * scale.y;
    bounds_ = {centerX - width / 2, centerY - height / 2, width, height};
    boundsStamp_ = t.worldStamp();
    return bounds_;
}

}  // namespace engine
