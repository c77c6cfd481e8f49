// Particle effects (run dust, landing puffs, stars): a fixed pool of particles per system, emitted at a rate
// and in bursts, moved by speed and gravity, and drawn as small sprites. Nothing is allocated after set-up.
//
// States: stopped -> Play() -> playing (emitting while emissionEnabled) -> Stop() -> stopped; the particles
// already out live their lifetime after Stop() unless cleared. A non-looping system stops emitting after
// `duration` and stops playing when its last particle dies. The system plays when it becomes active if
// playOnAwake, and loses its particles when it becomes inactive.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/random/random.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_id.h"

namespace engine {

class ParticleSystem : public Renderer {
public:
    enum class SimulationSpace { World, Local };  // World: particles stay where they were emitted

    struct Particle {
        Vector3 position;   // in the simulation space
        Vector2 velocity;   // units per second
        float age = 0;      // seconds
        float lifetime = 1;
        float size = 0.1f;  // world units at birth
        Color color;
    };

    explicit ParticleSystem(int maxParticles = 64);

    // ---- main
    float duration = 1;               // seconds of emission per play when not looping
    bool loop = true;
    bool playOnAwake = true;
    bool useUnscaledTime = false;     // scaled time stops with pause
    float startLifetime = 1;          // seconds
    float startSpeed = 1;             // units per second
    float startSize = 0.1f;           // world units
    Color startColor = Color::White();
    float gravity = 0;                // units per second squared, pulling down
    SimulationSpace simulationSpace = SimulationSpace::World;
    // ---- emission
    bool emissionEnabled = true;      // off: no new particles; the system keeps playing
    float emissionRate = 10;          // particles per second
    int burstCount = 0;               // particles emitted at once when it starts playing
    // ---- shape: particles start within shapeRadius and fly within spreadAngle degrees around direction
    Vector2 direction{0, 1};
    float spreadAngle = 30;
    float shapeRadius = 0;
    // ---- over lifetime
    bool fadeOut = true;              // alpha falls to 0 at the end of life
    float endSizeScale = 1;           // size at the end of life, relative to birth
    // ---- look
    SpriteId sprite;                  // none: plain squares

    void Play();
    // Stops emitting; with clear, removes the particles too.
    void Stop(bool clear = false);
    void Clear() { count_ = 0; }
    // Emits now, whether playing or not; beyond the pool's free room the extra ones are dropped.
    void Emit(int count);
    // Advances the system by seconds (the world does this every frame while the system is active).
    void Simulate(float seconds);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_ && emissionEnabled; }
    int particleCount() const { return count_; }
    int maxParticles() const { return static_cast<int>(pool_.size()); }
    // Resizes the pool (set-up time: allocates); particles beyond the new size are dropped.
    void SetMaxParticles(int count);
    float time() const { return time_; }  // seconds since Play

    std::span<const Particle> particles() const { return {pool_.data(), static_cast<std::size_t>(count_)}; }
    // A particle's world position, whatever the simulation space.
    Vector3 WorldPosition(const Particle& p) const;
    // A particle's size and colour at its age (before lighting).
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();

    std::vector<Particle> pool_;  // [0, count_) alive
    int count_ = 0;
    float time_ = 0;
    float emitDebt_ = 0;          // particles owed to the rate, carried between frames
    bool playing_ = false;
    bool emitting_ = false;
    Random random_;
};

}  // namespace engine
