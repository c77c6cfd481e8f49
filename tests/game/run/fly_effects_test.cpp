// The small fly-away effects: hearts fly to a point one after another and the effect hides itself; a star
// jumps to its target, stops emitting and is gone two seconds later.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/particle_system.h"
#include "engine/tween/motion_services.h"
#include "game/run/heart_fly.h"
#include "game/run/star_fly.h"

namespace {

// Steps a world by hand, 60 steps to a second, and looks at positions, scale and flags between the
// steps. Each test puts the motion services into the world first, then creates the objects and
// wires the component to them before the first step. The hearts' effect stays inactive while its
// end point and hearts are filled in, so switching it on is what starts the clock. The step counts
// land just past a moment or clearly between two, so a check doesn't hang on one exact step.
TEST(HeartFly, HeartsFlyInTurnThenTheEffectHides) {
    engine::World world;
    engine::AddMotionServices(world);
    engine::GameObject& end = world.CreateObject("End");
    end.transform().SetLocalPosition({10, 5, 0});
    engine::GameObject& effect = world.CreateObject("Hearts");
    effect.SetActive(false);
    auto& fly = effect.AddComponent<HeartFly>();
    fly.endPoint = &end.transform();
    for (int i = 0; i < 3; ++i) fly.hearts.push_back(&world.CreateObject("Heart", &effect).transform());
    effect.SetActive(true);

    world.Step(150);  // 2.5 s: nothing moves yet
    EXPECT_EQ(fly.hearts[0]->position().x, 0);
    world.Step(31);
    EXPECT_EQ(fly.hearts[0]->position().x, 10) << "the first heart arrives 0.5 s later";
    EXPECT_LT(fly.hearts[2]->position().x, 10) << "the last one is still on its way";
    EXPECT_TRUE(effect.activeSelf());
    world.Step(90);
    EXPECT_EQ(fly.hearts[2]->localScale().x, 0);
    EXPECT_FALSE(effect.activeSelf()) << "1 s after the last heart the effect hides";
}

// With jumpRate 1 the star has landed by step 32, a little over 0.5 s. The two seconds then end
// near step 150, so the checks at steps 142 and 162 lie on either side of it.
TEST(StarFly, JumpsToItsTargetStopsEmittingAndIsDestroyedTwoSecondsLater) {
    engine::World world;
    engine::AddMotionServices(world);
    engine::GameObject& target = world.CreateObject("Target");
    target.transform().SetLocalPosition({4, 2, 0});
    engine::GameObject& star = world.CreateObject("Star");
    auto& own = star.AddComponent<engine::ParticleSystem>();
    auto& child = world.CreateObject("Sparkle", &star).AddComponent<engine::ParticleSystem>();
    auto& fly = star.AddComponent<StarFly>();
    fly.target = &target.transform();
    fly.jumpRate = 1;
    // Taken while the star exists: once the star is destroyed the reference dangles, and the
    // handle is what can still be asked.
    const engine::ObjectHandle handle = star.handle();

    world.Step(32);
    EXPECT_EQ(star.transform().position(), (engine::Vector3{4, 2, 0}));
    EXPECT_FALSE(own.emissionEnabled);
    EXPECT_FALSE(child.emissionEnabled);
    world.Step(110);
    EXPECT_TRUE(handle) << "it lingers";
    world.Step(20);
    EXPECT_FALSE(handle);
}

}  // namespace
