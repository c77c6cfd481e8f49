/*
 * Simulates particles in a preallocated pool whose first count_ slots are the ones in use, in no
 * lasting order. Play starts emission, and Update passes frame time to Simulate, which ages and
 * moves the existing particles before it emits new ones. Emission writes into existing slots and
 * stops when the pool is full. Size and colour over a particle's life are worked out from its age
 * on request, so the stored start values stay unchanged.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

ParticleSystem::ParticleSystem(int maxParticles) : Renderer(Kind::Particles) {
    pool_.resize(static_cast<std::size_t>(std::max(0, maxParticles)));
}

void ParticleSystem::Awake() {
    // Its own random stream, seeded from the object, so effects never shift the game's random draws.
    const ObjectHandle h = gameObject().handle();
    // The generation fills the high half, so objects that share an index but not a generation get
    // different seeds.
    random_.Seed((static_cast<std::uint64_t>(h.generation) << 32) ^ h.index ^ 0x5EED);
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() {
    const Time& t = world().time();
    Simulate(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void ParticleSystem::Play() {
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    emitDebt_ = 0;
    // The burst belongs to Play; Simulate does not repeat it, even for a looping system.
    if (emissionEnabled && burstCount > 0) Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    emitDebt_ = 0;
    if (clear) Clear();
}

void ParticleSystem::SetMaxParticles(int count) {
    count = std::max(0, count);
    pool_.resize(static_cast<std::size_t>(count));
    // Shrinking drops the particles past the new end, since Simulate indexes the pool up to
    // count_.
    count_ = std::min(count_, count);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && count_ < maxParticles(); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Particle& p = pool_[static_cast<std::size_t>(count_++)];
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    const float base = std::atan2(direction.y, direction.x);
    // The spread is the full width of the cone: 30 degrees gives up to 15 on either side.
    const float angle = base + random_.Range(-0.5f, 0.5f) * spreadAngle * kRadians;
    Vector3 offset{};
    if (shapeRadius > 0) {
        const float a = random_.Range(0.0f, 2 * std::numbers::pi_v<float>);
        // The square root spreads points evenly over the disc, with half of them beyond 0.707 of
        // the radius; a plain random radius would crowd the centre.
        const float r = shapeRadius * std::sqrt(random_.Value());
        offset = {std::cos(a) * r, std::sin(a) * r, 0};
    }
    p.position = simulationSpace == SimulationSpace::World ? transform().position() + offset : offset;
    p.velocity = {std::cos(angle) * startSpeed, std::sin(angle) * startSpeed};
    p.age = 0;
    // The floor keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(startLifetime, 0.0001f);
    p.size = startSize;
    p.color = startColor;
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    // Age and move; the dead are replaced by the last alive one, so the alive stay packed at the front.
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // The index stays put, because the particle moved into this slot has not been aged in
            // this step yet.
            p = pool_[static_cast<std::size_t>(--count_)];
            continue;
        }
        p.velocity.y -= gravity * seconds;
        p.position.x += p.velocity.x * seconds;
        p.position.y += p.velocity.y * seconds;
        ++i;
    }
    // Particles left behind by Stop(false) are still aged and moved above; only emission ends
    // here.
    if (!playing_) return;
    time_ += seconds;
    if (emitting_ && !loop && time_ >= duration) emitting_ = false;
    if (isEmitting()) {
        // Fractions carry over between steps: at 10 a second, a 0.25 s step owes 2.5, emits 2 and
        // keeps 0.5, so the next one emits 3. Particles refused by a full pool are not owed again.
        emitDebt_ += emissionRate * seconds;
        const int due = static_cast<int>(emitDebt_ + 1e-4f);  // 10 a second for 1 s is 10, not 9.99999
        emitDebt_ -= static_cast<float>(due);
        Emit(due);
    }
    // A system that has finished emitting counts as playing until its last particle is gone.
    if (!emitting_ && count_ == 0) playing_ = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // A size of 2 with endSizeScale 0.5 is 2 * (1 - 0.5 * 0.5) = 1.5 at half its life.
    return p.size * (1 + (endSizeScale - 1) * t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.color;
    if (fadeOut) c.a *= 1 - std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return c;
}

}  // namespace engine
