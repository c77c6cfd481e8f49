// The base of trigger shapes: registers with the world's PhysicsWorld while it is live (active and enabled).
#pragma once

#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    // A pair of colliders meets only when at least one of them is a trigger; solid contacts are not simulated.
    bool isTrigger = true;

    // The shape's axis-aligned box in world space (x along the stage, y up). A shape does not change after
    // it is made: the box moves only when the object's transform says so (Transform::worldStamp).
    virtual Rect worldBounds() const = 0;

    // The live Rigidbody on this object or its nearest ancestor that has one, or null for a static collider.
    // Resolved when the collider becomes live and whenever a Rigidbody of the world turns live or not live.
    Rigidbody* attachedRigidbody() const { return attachedRigidbody_; }

    // The nearest live Rigidbody from this object upwards; what attachedRigidbody caches.
    Rigidbody* FindRigidbody() const;

protected:
    Collider() = default;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;

    Rigidbody* attachedRigidbody_ = nullptr;
    PhysicsWorld* physics_ = nullptr;  // the world it is registered with, while live
    std::size_t physicsIndex_ = 0;     // its entry there
};

}  // namespace engine
