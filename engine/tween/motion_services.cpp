/*
 * Adds physics, tweens and poses to a world, each only when the lookup finds none, so a service
 * registered beforehand is kept and a repeated call adds no second copy.
 */
#include "engine/tween/motion_services.h"

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween_manager.h"

namespace engine {

void AddMotionServices(World& world) {
    if (!world.FindService<PhysicsWorld>()) world.AddService<PhysicsWorld>(world);
    if (!world.FindService<TweenManager>()) world.AddService<TweenManager>(world);
    if (!world.FindService<AnimatorPoses>()) world.AddService<AnimatorPoses>();
}

}  // namespace engine
