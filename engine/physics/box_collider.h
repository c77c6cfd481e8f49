// An axis-aligned box trigger in the x/y plane, placed by its object's world position and lossy scale.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(Vector2 size, Vector2 center = {}) : center(center), size(size) {}

    Vector2 center{};      // offset of the box's middle from the object, in its local units
    Vector2 size{1, 1};    // width and height in local units

    // Rotation is ignored: the side view's shapes stay axis-aligned.
    Rect worldBounds() const override;
};

}  // namespace engine
