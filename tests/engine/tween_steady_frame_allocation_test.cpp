// Steady frames of a running stage allocate nothing: tweens (with chains started from their callbacks),
// an animator changing states, and a moving body among 2,000 colliders, pickups hiding as they are met.
#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/motion_services.h"
#include "engine/tween/tweens.h"

// The binary's one replacement of global operator new lives in render_draw_list_alloc_test.cpp (a program
// can hold only one); it counts every allocation, and this test reads the count before and after.
namespace {

using namespace engine;

// Runs right, jumps in a loop of tweens chained from their callbacks, eats what it meets, and switches
// its animator between run and jump.
class Runner : public Component {
public:
    Runner(Transform& body, Animator& anime) : body_(body), anime_(anime) {}
    int eaten = 0;
    int jumps = 0;

    void OnTriggerEnter(Collider& other) override {
        ++eaten;
        other.gameObject().SetActive(false);
    }

protected:
    void Start() override { Rise(); }
    void Update() override { transform().Translate({0.3f, 0, 0}); }

private:
    void Rise() {
        anime_.SetInteger("action", 2);
        TweenLocalMoveY(body_, 1.1f, 0.25f).SetEase(Ease::Linear).OnComplete([this] { Fall(); });
    }
    void Fall() {
        TweenLocalMoveY(body_, 0, 0.25f).SetEase(Ease::InSine).SetDelay(0.05f).OnComplete([this] {
            ++jumps;
            anime_.SetInteger("action", 0);
            DelayedCall(0.1f, [this] { Rise(); }, gameObject().handle());
        });
    }

    Transform& body_;
    Animator& anime_;
};

class CountEnters : public StateMachineBehaviour {
public:
    void OnStateEnter(Animator&) override { ++entries; }
    int entries = 0;
};

TEST(TweenSteadyFrames, ARunningStageAllocatesNothingPerFrame) {
    World world;
    AddMotionServices(world);

    auto controller = std::make_shared<AnimatorController>();
    AnimationClip run;
    run.duration = 0.5f;
    run.loop = true;
    run.scale = {{0, {1, 1, 1}}, {0.25f, {1.1f, 0.9f, 1}}, {0.5f, {1, 1, 1}}};
    controller->AddParameter("action");
    controller->AddState("Run", run);
    controller->AddState("Jump");
    controller->AddTransition("Run", "Jump", "action", 2);
    controller->AddTransition("Jump", "Run", "action", 0);
    auto enters = std::make_shared<CountEnters>();
    controller->AddBehaviour("Jump", enters);

    GameObject& hero = world.CreateObject("hero");
    hero.AddComponent<Rigidbody>();
    GameObject& body = world.CreateObject("body", &hero);
    body.transform().SetLocalPosition({-2, 0, 0});
    body.AddComponent<BoxCollider>(Vector2{0.8f, 1});
    GameObject& model = world.CreateObject("model", &body);
    Animator& anime = model.AddComponent<Animator>(controller);
    Runner& runner = hero.AddComponent<Runner>(body.transform(), anime);

    // 2,000 pickups, half of them bobbing forever as pickups do.
    for (int i = 0; i < 2000; ++i) {
        GameObject& pickup = world.CreateObject("pickup");
        pickup.transform().SetLocalPosition({2.0f + i * 0.6f, static_cast<float>(i % 2), 0});
        pickup.AddComponent<BoxCollider>(Vector2{0.3f, 0.3f});
        if (i % 2 == 0)
            TweenLocalMoveY(pickup.transform(), 0.2f, 0.5f).SetRelative().SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
    }

    world.Step(100);  // warm-up: pools and lists reach their working sizes
    const int eatenBefore = runner.eaten;
    const int jumpsBefore = runner.jumps;
    const int entersBefore = enters->entries;

    const long long before = heap::Allocations();
    world.Step(100);
    const long long allocations = heap::Allocations() - before;

    EXPECT_EQ(allocations, 0);
    // The frames did the work they were meant to.
    EXPECT_GT(runner.eaten, eatenBefore);
    EXPECT_GT(runner.jumps, jumpsBefore);
    EXPECT_GT(enters->entries, entersBefore);
    EXPECT_GT(Tweens().activeCount(), 1000u);
}

}  // namespace
