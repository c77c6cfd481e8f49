// Particle systems: playing, stopping and clearing, the fixed pool, and how they are drawn.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/media_services.h"
#include "engine/render/particle_system.h"

namespace {

using engine::ParticleSystem;

// Every test shares one bare world without a render backend. The drawing test adds its own camera
// and builds a draw list, so no picture is really drawn.
class ParticleTest : public ::testing::Test {
protected:
    ParticleTest() { engine::AddMediaServices(world, nullptr, nullptr); }

    // A system that starts stopped, so each test plays it when it wants.
    ParticleSystem& System(int maxParticles = 64) {
        // Adding the component already starts it, because playOnAwake is on by default. Stop(true)
        // takes back that first play along with its particles, and clearing the flag keeps a later
        // activation from replaying.
        auto& ps = world.CreateObject("Effect").AddComponent<ParticleSystem>(maxParticles);
        ps.Stop(true);
        ps.playOnAwake = false;
        return ps;
    }

    engine::World world;
};

TEST_F(ParticleTest, PlayBurstsThenEmitsAtItsRate) {
    ParticleSystem& ps = System();
    ps.burstCount = 5;
    ps.emissionRate = 10;
    // Five seconds outlast the two seconds stepped here, so the counts only grow: 5 from the
    // burst, then 10 × 1 s, makes 15.
    ps.startLifetime = 5;
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_TRUE(ps.isEmitting());
    // The burst is emitted inside Play itself, before any step.
    EXPECT_EQ(ps.particleCount(), 5);
    world.Step(60);  // one second
    EXPECT_EQ(ps.particleCount(), 15);
    // With emission switched off the system plays on without new particles.
    ps.emissionEnabled = false;
    world.Step(60);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_EQ(ps.particleCount(), 15);
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
    ParticleSystem& ps = System();
    ps.burstCount = 4;
    ps.emissionRate = 0;
    ps.startLifetime = 0.5f;
    ps.Play();
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 4);
    // 29 steps are 0.483 s, just short of the 0.5 s lifetime. The two steps after them pass it
    // with one to spare, so rounding at exactly step 30 doesn't matter.
    world.Step(29);
    EXPECT_EQ(ps.particleCount(), 4);
    world.Step(2);  // half a second after birth
    EXPECT_EQ(ps.particleCount(), 0);

    ps.Play();
    // Clear drops the particles but leaves the system playing, whereas Stop(true) below ends both.
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_TRUE(ps.isPlaying());
    ps.Emit(3);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, PoolIsFixedAndNeverOverflows) {
    ParticleSystem& ps = System(8);
    ps.burstCount = 20;
    // At 60 steps a second this is about 16 new particles a step, twice the pool, so slots freed
    // after 0.1 s are filled in the same step.
    ps.emissionRate = 1000;
    ps.startLifetime = 0.1f;
    // The address is compared again at the end, to show that the pool was never reallocated.
    const auto* storage = ps.particles().data();
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 8);
    for (int i = 0; i < 120; ++i) {
        world.Step();
        ASSERT_LE(ps.particleCount(), 8);
    }
    EXPECT_EQ(ps.particleCount(), 8);  // dead ones are replaced at once
    EXPECT_EQ(ps.particles().data(), storage);
    EXPECT_EQ(ps.maxParticles(), 8);
}

TEST_F(ParticleTest, OneShotSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem& ps = System();
    ps.loop = false;
    ps.duration = 0.5f;
    ps.startLifetime = 0.25f;
    ps.emissionRate = 60;
    ps.Play();
    world.Step(31);  // emission ends at 0.5 s
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_GT(ps.particleCount(), 0);
    // The last particle is born near 0.5 s and dies near 0.75 s, which is step 45. 31 + 16 = 47
    // steps leave a small margin.
    world.Step(16);  // 0.25 s more: the last particle is gone
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, ActivationReplaysAndDeactivationClears) {
    // System() is not used here because it switches off the play on awake that this test is about.
    auto& ps = world.CreateObject("Run Dust").AddComponent<ParticleSystem>(16);
    ps.burstCount = 2;  // set after the first play on awake
    EXPECT_TRUE(ps.isPlaying()) << "playOnAwake";
    ps.Emit(5);
    ps.gameObject().SetActive(false);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.isPlaying());
    // Only the new burst counts: the five emitted earlier went with the deactivation, and no step
    // has run to add more.
    EXPECT_EQ(ps.particleCount(), 2);
}

TEST_F(ParticleTest, PauseFreezesScaledSystemsButNotUnscaledOnes) {
    ParticleSystem& scaled = System();
    ParticleSystem& unscaled = System();
    unscaled.useUnscaledTime = true;
    for (ParticleSystem* ps : {&scaled, &unscaled}) {
        ps->emissionRate = 0;
        ps->burstCount = 1;
        ps->startLifetime = 0.5f;
        ps->Play();
    }
    world.time().timeScale = 0;
    // One real second is twice the lifetime, yet no scaled time passes.
    world.Step(60);
    EXPECT_EQ(scaled.particleCount(), 1);
    EXPECT_EQ(unscaled.particleCount(), 0);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitterAndFade) {
    world.CreateObject("Main Camera").AddComponent<engine::Camera>();
    ParticleSystem& ps = System();
    // Without speed of their own, particles can change x only through the emitter.
    ps.startSpeed = 0;
    ps.emissionRate = 0;
    ps.burstCount = 1;
    ps.startLifetime = 1;
    ps.startColor = {1, 1, 1, 1};
    ps.Play();
    ParticleSystem& local = System();
    local.simulationSpace = ParticleSystem::SimulationSpace::Local;
    local.startSpeed = 0;
    local.emissionRate = 0;
    local.burstCount = 1;
    local.startLifetime = 1;
    local.Play();

    world.Step(30);
    ps.transform().SetLocalPosition({2, ps.transform().localPosition().y, ps.transform().localPosition().z});
    local.transform().SetLocalPosition(
        {2, local.transform().localPosition().y, local.transform().localPosition().z});
    EXPECT_FLOAT_EQ(ps.WorldPosition(ps.particles()[0]).x, 0);
    EXPECT_FLOAT_EQ(local.WorldPosition(local.particles()[0]).x, 2);

    engine::DrawListBuilder builder;
    engine::DrawList list;
    builder.Build(world, {1280, 720}, 0, list);
    ASSERT_EQ(list.size(), 3u);  // background and two particles
    // Command 0 is the background. The particle left at x = 0 lands in the middle of the 1280
    // pixels, while the local one at 2 would be 144 pixels further right.
    const auto& quad = std::get<engine::QuadCommand>(list.commands()[1]);
    EXPECT_FLOAT_EQ(quad.position.x, 640);
    // One step of a one-second life changes alpha by about 0.017, so the tolerance covers being a
    // step off.
    EXPECT_NEAR(quad.color.a, 0.5f, 0.02f);  // half its life gone
    EXPECT_FLOAT_EQ(quad.size.x, 0.1f * 72);
}

}  // namespace
