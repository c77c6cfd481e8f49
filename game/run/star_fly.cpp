/*
 * Jumps the object to its target, then stops emission on it and its direct children, and destroys
 * it after a delay.
 */
#include "game/run/star_fly.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"

void StarFly::Start() {
    // The goal is read once, so a target that moves later is not followed; without one the star
    // lands where it began.
    const engine::Vector3 to = target ? target->position() : transform().position();
    engine::TweenJump(transform(), to, jumpRate, 1, kFlightTime).OnComplete([this] { Arrive(); });
}

void StarFly::Arrive() {
    if (auto* own = GetComponent<engine::ParticleSystem>()) own->emissionEnabled = false;
    for (engine::GameObject* child : gameObject().children())
        if (auto* particles = child->GetComponent<engine::ParticleSystem>()) particles->emissionEnabled = false;
    engine::GameObject& self = gameObject();
    engine::DelayedCall(kLinger, [&self] { self.world().Destroy(self); }, self.handle());
}
