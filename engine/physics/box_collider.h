// An axis-aligned box trigger in the x/y plane, placed by its object's world position and lossy scale.
// The box itself is fixed when it is made, so its world bounds change only when its object moves.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(Vector2 size, Vector2 center = {}) : center_(center), size_(size) {}

    Vector2 center() const { return center_; }  // offset of the box's middle from the object, in its local units
    Vector2 size() const { return size_; }      // width and height in local units

    // Rotation is ignored: the side view's shapes stay axis-aligned. Kept until the object (or one above
    // it) moves, since most boxes of a stage never do.
    Rect worldBounds() const override;

private:
    Vector2 center_{};
    Vector2 size_{1, 1};
    mutable std::uint64_t boundsStamp_ = std::numeric_limits<std::uint64_t>::max();
    mutable Rect bounds_{};
};

}  // namespace engine
