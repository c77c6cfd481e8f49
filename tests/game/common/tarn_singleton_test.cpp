// The manager bases: find or make the shared instance, Init once, survivors keep one copy across loads.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/common/tarn_singleton_behaviour.h"

namespace {

// Counts its Init calls, so a test can tell a repeated Init from a single one.
class SceneManagerProbe : public TarnSingletonBehaviour<SceneManagerProbe> {
public:
    int inits = 0;

private:
    void Init() override { ++inits; }
};

// Keeps the answer of SurviveSceneLoads, which tells a copy whether it is the one that stays.
class SurvivingProbe : public TarnSingletonBehaviour<SurvivingProbe> {
public:
    bool kept = false;

protected:
    void Awake() override { kept = SurviveSceneLoads(); }
};

class PlainProbe : public TarnSingleton<PlainProbe> {
public:
    int inits = 0;

protected:
    void Init() override { ++inits; }
};

TEST(TarnSingletonBehaviour, MakesAnObjectNamedAfterTheTypeOnlyWhenNoneExists) {
    engine::World world;
    // Peek has to come before Instance: it must report that nothing exists without making
    // anything, and the object count of 1 further down would not tell who made the object.
    EXPECT_FALSE(SceneManagerProbe::Peek());
    SceneManagerProbe& made = SceneManagerProbe::Instance();
    EXPECT_EQ(made.gameObject().name(), "SceneManagerProbe");
    EXPECT_EQ(&SceneManagerProbe::Instance(), &made);
    EXPECT_EQ(made.inits, 1);
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_TRUE(SceneManagerProbe::Peek());
}

TEST(TarnSingletonBehaviour, FindsTheSceneComponentAndInitsItOnce) {
    engine::World world;
    // The component sits on an object with another name, so Instance has to find it by type;
    // making its own would raise the object count to 2.
    auto& placed = world.CreateObject("Flow").AddComponent<SceneManagerProbe>();
    EXPECT_TRUE(SceneManagerProbe::Peek());
    EXPECT_EQ(placed.inits, 0) << "Init waits for the first Instance";
    EXPECT_EQ(&SceneManagerProbe::Instance(), &placed);
    SceneManagerProbe::Instance();
    EXPECT_EQ(placed.inits, 1);
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST(TarnSingletonBehaviour, ANewSceneGetsAFreshInstance) {
    engine::World world;
    // The builder runs on each load of scene 1, so each load places a new probe.
    world.RegisterScene(1, [](engine::World& w) { w.CreateObject("Flow").AddComponent<SceneManagerProbe>(); });
    world.LoadSceneNow(1);
    SceneManagerProbe* first = &SceneManagerProbe::Instance();
    world.LoadScene(1);
    // LoadScene only asks for the change; the step carries it out.
    world.Step();
    SceneManagerProbe* second = &SceneManagerProbe::Instance();
    EXPECT_NE(second, nullptr);
    // The new component may land on the freed address of the old one, so the two pointers are not
    // compared; the count of Init calls and the single component found are checked instead.
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(world.FindObjectsOfType<SceneManagerProbe>().size(), 1u);
    (void)first;
}

TEST(TarnSingletonBehaviour, ASecondCopyOfASurvivingManagerDestroysItself) {
    engine::World world;
    world.RegisterScene(0, [](engine::World& w) { w.CreateObject("Audio").AddComponent<SurvivingProbe>(); });
    world.LoadSceneNow(0);
    SurvivingProbe& original = SurvivingProbe::Instance();
    EXPECT_TRUE(original.kept);
    world.LoadScene(0);  // the scene makes another copy
    // Two steps leave time for the load and then for the surplus copy to go before the survivors
    // are counted.
    world.Step();
    world.Step();
    auto all = world.FindObjectsOfType<SurvivingProbe>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], &original);
    EXPECT_EQ(&SurvivingProbe::Instance(), &original);
}

TEST(TarnSingleton, MakesOneInstanceAndInitsOnce) {
    // This base needs no world, so its instance outlives a test. Releasing it first gives a clean
    // start whatever ran before, and releasing it last leaves nothing behind for the next test.
    PlainProbe::Release();
    EXPECT_FALSE(PlainProbe::Peek());
    PlainProbe& a = PlainProbe::Instance();
    PlainProbe& b = PlainProbe::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.inits, 1);
    PlainProbe::Release();
}

}  // namespace
