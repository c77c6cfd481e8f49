// Registers the motion services of a world: trigger physics, tweens, and the poses kept for drawing.
#pragma once

namespace engine {

class World;

// Call after the input service is added: PhysicsWorld (AfterUpdate), TweenManager (LateFrame) and
// AnimatorPoses (asked by the drawing), in that order.
void AddMotionServices(World& world);

}  // namespace engine
