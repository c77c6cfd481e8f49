/*
 * Sets the sprite after the frame's updates from the first non-empty pose matching the animator's
 * state.
 */
#include "game/run/character_pose.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"

void CharacterPose::LateUpdate() {
    if (!animator || !target) return;
    const std::string& state = animator->currentStateName();
    for (const Pose& pose : poses) {
        if (pose.state != state || pose.frames.empty()) continue;
        // At 0.1 s per frame with 4 frames, 0.45 s gives 4, which wraps to 0.
        const auto frame = pose.frameTime > 0 ? static_cast<std::size_t>(animator->stateTime() / pose.frameTime) : 0;
        target->sprite = pose.frames[frame % pose.frames.size()];
        return;
    }
}
