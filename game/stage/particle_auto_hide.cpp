/*
 * Awake caches the particle system and LateUpdate polls it; without one, nothing here switches the
 * object off.
 */
#include "game/stage/particle_auto_hide.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"

void ParticleAutoHide::Awake() { particles_ = GetComponent<engine::ParticleSystem>(); }

void ParticleAutoHide::LateUpdate() {
    if (particles_ && !particles_->isPlaying() && particles_->particleCount() == 0) gameObject().SetActive(false);
}
