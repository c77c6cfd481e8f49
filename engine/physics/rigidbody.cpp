/*
 * Reports live-state changes to the PhysicsWorld, if there is one; bodies live earlier are
 * collected by its constructor.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

void Rigidbody::OnEnable() {
    if (PhysicsWorld* physics = world().FindService<PhysicsWorld>()) physics->BodyLive(*this, true);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* physics = world().FindService<PhysicsWorld>()) physics->BodyLive(*this, false);
}

}  // namespace engine
