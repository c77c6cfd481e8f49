/*
 * Registers a collider with the PhysicsWorld while it is live and keeps its attached body in step.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Rigidbody* Collider::FindRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* body = ComponentAs<Rigidbody>(c.get()); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* physics = world().FindService<PhysicsWorld>()) {
        physics->Add(*this);
    } else {
        // Add sets the body otherwise; without the service it is looked up here.
        attachedRigidbody_ = FindRigidbody();
    }
}

void Collider::OnDisable() {
    // Null when never registered, or once the PhysicsWorld's destructor has cleared it.
    if (physics_) physics_->Remove(*this);
    attachedRigidbody_ = nullptr;
}

}  // namespace engine
