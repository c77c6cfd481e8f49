// Registers the motion services of a world: trigger physics, then tweens.
#pragma once

namespace engine {

class World;

// Call after the input service is added: PhysicsWorld (AfterUpdate) and TweenManager (LateFrame), in that order.
void AddMotionServices(World& world);

}  // namespace engine
