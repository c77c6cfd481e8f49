// The frame contract of the world: hook order, deferred destruction, activation and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::World;

// Writes every hook it receives into a shared journal.
class Recorder : public Component {
public:
    // The journal is kept by reference and the label prefixes each entry, so recorders on
    // different objects can share one journal and their hooks read back as a single ordered list.
    explicit Recorder(std::vector<std::string>& journal, std::string label = "r")
        : journal_(journal), label_(std::move(label)) {}
    int updates = 0;
    int* updatesOutside = nullptr;  // a count that outlives the component
    // Runs inside Update after both counters have gone up, which lets a test change the world in
    // the middle of a frame.
    std::function<void()> onUpdate;

protected:
    void Awake() override { journal_.push_back(label_ + ".Awake"); }
    void OnEnable() override { journal_.push_back(label_ + ".OnEnable"); }
    void Start() override { journal_.push_back(label_ + ".Start"); }
    // Updates are counted and not journaled, so the exact journal comparisons don't depend on how
    // many frames a test steps.
    void Update() override {
        ++updates;
        if (updatesOutside) ++*updatesOutside;
        if (onUpdate) onUpdate();
    }
    void OnDisable() override { journal_.push_back(label_ + ".OnDisable"); }
    void OnDestroy() override { journal_.push_back(label_ + ".OnDestroy"); }

private:
    std::vector<std::string>& journal_;
    std::string label_;
};

TEST(WorldFrame, HooksRunInEngineOrder) {
    std::vector<std::string> journal;  // outlives the world, whose shutdown still runs hooks
    World world;
    GameObject& o = world.CreateObject("o");
    auto& r = o.AddComponent<Recorder>(journal);
    // No frame has run yet: adding a component to an active object runs Awake and OnEnable before
    // AddComponent returns.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    world.Step();
    // Start waits for the first frame, and that same frame already delivers the first Update.
    EXPECT_EQ(journal.back(), "r.Start");
    EXPECT_EQ(r.updates, 1);
    o.SetActive(false);
    world.Step();
    EXPECT_EQ(r.updates, 1);
    o.SetActive(true);
    world.Step();
    EXPECT_EQ(r.updates, 2);
    // Coming back from inactive repeats OnEnable alone. Awake and Start happen once in a
    // component's life, so two activations and one deactivation give five entries.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.OnDisable", "r.OnEnable"}));
}

TEST(WorldFrame, AwakeWaitsForFirstActivation) {
    std::vector<std::string> journal;  // outlives the world, whose shutdown still runs hooks
    World world;
    GameObject& parent = world.CreateObject("parent");
    // The parent must be inactive before the child gets its component, otherwise the hooks would
    // run inside AddComponent as in the test above.
    parent.SetActive(false);
    GameObject& child = world.CreateObject("child", &parent);
    child.AddComponent<Recorder>(journal);
    world.Step();
    EXPECT_TRUE(journal.empty());
    parent.SetActive(true);
    // The hooks run within SetActive itself, as no frame is stepped between the call and this
    // check. The child's own flag was never touched; its parent's activation is enough.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST(WorldFrame, ObjectDestroyedDuringUpdateIsGoneAtFrameEndAndNotUpdatedAfter) {
    std::vector<std::string> journal;  // outlives the world, whose shutdown still runs hooks
    World world;
    GameObject& killer = world.CreateObject("killer");
    GameObject& victim = world.CreateObject("victim");
    GameObject& victimChild = world.CreateObject("victimChild", &victim);
    auto& k = killer.AddComponent<Recorder>(journal, "k");
    auto& v = victim.AddComponent<Recorder>(journal, "v");
    victimChild.AddComponent<Recorder>(journal, "c");
    const engine::ObjectHandle victimHandle = victim.handle();
    // The count lives in the test because the component is destroyed during the second frame, so
    // its own counter can't be read afterwards.
    int victimUpdates = 0;
    v.updatesOutside = &victimUpdates;
    // This first frame gets Start and one Update over with, so the count stands at 1 before the
    // destruction.
    world.Step();
    ASSERT_EQ(victimUpdates, 1);

    // The killer was created before the victim and updates before it. The victim's turn in this
    // frame is therefore still to come when it is destroyed, which is what the count of 1 below
    // depends on.
    k.onUpdate = [&] {
        world.Destroy(victim);
        EXPECT_FALSE(victimHandle) << "a destroyed object no longer resolves";
        EXPECT_EQ(world.Find("victim"), nullptr);
        k.onUpdate = nullptr;
    };
    // Drops the start-up entries, so that only hooks caused by the destruction are compared.
    journal.clear();
    world.Step();
    EXPECT_EQ(victimUpdates, 1) << "marked objects get no more updates, even later in the same frame";
    EXPECT_EQ(world.objectCount(), 1u);
    // Destroying the victim takes its child along without a call of its own. The parent's hooks
    // come first, and on each object OnDisable precedes OnDestroy.
    EXPECT_EQ(journal, (std::vector<std::string>{"v.OnDisable", "v.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
}

TEST(WorldFrame, ObjectsMadeDuringUpdateStartNextFrame) {
    std::vector<std::string> journal;  // outlives the world, whose shutdown still runs hooks
    World world;
    GameObject& spawner = world.CreateObject("spawner");
    Recorder* spawned = nullptr;
    auto& s = spawner.AddComponent<Recorder>(journal, "s");
    // Lets the spawner start and update once before the callback is set, so the spawn falls in an
    // ordinary later frame.
    world.Step();
    s.onUpdate = [&] {
        spawned = &world.CreateObject("new").AddComponent<Recorder>(journal, "n");
        s.onUpdate = nullptr;
    };
    world.Step();
    ASSERT_NE(spawned, nullptr);
    // The new object was made while updates were being handed out, yet it is not drawn into that
    // round; its first Update comes with the next step.
    EXPECT_EQ(spawned->updates, 0);
    world.Step();
    EXPECT_EQ(spawned->updates, 1);
}

TEST(WorldFrame, HandlesDoNotResolveAcrossWorldsOrReusedSlots) {
    // Declared outside the inner block so that it outlives the world it points into.
    engine::ObjectHandle stale;
    {
        World first;
        stale = first.CreateObject("a").handle();
        EXPECT_TRUE(stale);
    }
    World second;
    // The second world holds an object before the stale handle is asked, so a handle judged by its
    // slot number alone could wrongly resolve to it.
    GameObject& b = second.CreateObject("b");
    EXPECT_FALSE(stale);
    const auto old = b.handle();
    second.Destroy(b);
    // Destruction is completed at the end of the frame, so the slot is free for the next object
    // only after this step.
    second.Step();
    GameObject& c = second.CreateObject("c");  // takes the freed slot
    EXPECT_EQ(c.handle().index, old.index);
    // Old and new handle share the same index, yet only the new one resolves: the index alone does
    // not identify an object.
    EXPECT_FALSE(old);
    EXPECT_TRUE(c.handle());
}

TEST(WorldFrame, SceneLoadKeepsSurvivorsAndRebuildsTheRest) {
    std::vector<std::string> journal;  // outlives the world, whose shutdown still runs hooks
    World world;
    int builds = 0;
    world.RegisterScene(1, [&](World& w) {
        ++builds;
        w.CreateObject("scenery");
    });
    // Builds the scene at once, without a step, so the scenery can be looked up right below.
    world.LoadSceneNow(1);
    GameObject& manager = world.CreateObject("manager");
    // The child is not marked itself; it survives the load through its parent.
    world.CreateObject("managerChild", &manager);
    world.DontDestroyOnLoad(manager);
    GameObject* firstScenery = world.Find("scenery");
    // Taken before the reload, because the raw pointer must not be followed once the scenery is
    // destroyed, while a handle can still be asked.
    const auto firstSceneryHandle = firstScenery->handle();

    world.LoadScene(1);
    EXPECT_EQ(world.Find("scenery"), firstScenery) << "the load waits for the end of the frame";
    world.Step();
    // One build from LoadSceneNow and one from the load carried out in this step.
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(firstSceneryHandle);
    ASSERT_NE(world.Find("scenery"), nullptr);
    EXPECT_EQ(world.Find("manager"), &manager);
    EXPECT_NE(world.Find("managerChild"), nullptr);
    EXPECT_EQ(world.activeScene(), 1);
    // The manager, its child and the one rebuilt scenery; a leftover from the first build would
    // make it 4.
    EXPECT_EQ(world.objectCount(), 3u);
}

TEST(WorldFrame, DisabledComponentGetsNoUpdateButObjectStays) {
    std::vector<std::string> journal;  // outlives the world, whose shutdown still runs hooks
    World world;
    auto& r = world.CreateObject("o").AddComponent<Recorder>(journal);
    world.Step();
    r.SetEnabled(false);
    world.Step();
    EXPECT_EQ(r.updates, 1);
    // Disabling the component alone runs OnDisable, while its object stays active.
    EXPECT_EQ(journal.back(), "r.OnDisable");
    r.SetEnabled(true);
    world.Step();
    EXPECT_EQ(r.updates, 2);
}

TEST(WorldFrame, SetParentKeepsWorldPositionAndFollowsActivation) {
    World world;
    GameObject& parent = world.CreateObject("parent");
    parent.transform().SetLocalPosition({10, 5, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    GameObject& child = world.CreateObject("child");
    child.transform().SetLocalPosition({12, 7, 0});
    // The local position is recomputed to hold the world position: x is (12 - 10) / 2 = 1 and y is
    // (7 - 5) / 2 = 1. Read back, x is 10 + 2 * 1 = 12.
    child.SetParent(&parent);
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, 1);
    EXPECT_FLOAT_EQ(child.transform().localPosition().y, 1);
    EXPECT_FLOAT_EQ(child.transform().position().x, 12);
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // The child is inactive only through its parent; its own flag stays set.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(parent.FindChild("child"), &child);
}

TEST(WorldFrame, WorldPositionAndScaleAgreeWithTheSeparateQueries) {
    World world;
    GameObject& a = world.CreateObject("a");
    a.transform().SetLocalPosition({3, 1, 0});
    // Uneven scale together with a quarter turn makes the order of scaling and turning matter, so
    // a combined query that mixed them up would give another position.
    a.transform().SetLocalScale({2, 0.5f, 1});
    a.transform().SetLocalEulerAngles({0, 0, 90});
    GameObject& b = world.CreateObject("b", &a);
    b.transform().SetLocalPosition({1, 2, 0});
    b.transform().SetLocalScale({3, 3, 1});
    GameObject& c = world.CreateObject("c", &b);
    c.transform().SetLocalPosition({0.5f, -1, 0});
    engine::Vector3 position, scale;
    c.transform().WorldPositionAndScale(position, scale);
    const engine::Vector3 expected = c.transform().position();
    // The tolerance leaves room for the two ways of computing the position to round differently.
    EXPECT_NEAR(position.x, expected.x, 1e-5);
    EXPECT_NEAR(position.y, expected.y, 1e-5);
    EXPECT_EQ(scale, c.transform().lossyScale());
}

// Whether a transform's children are turned by it or by anything above it, as turns come and go (the
// answer is kept with the world values and must follow every change above).
TEST(WorldFrame, TurnsChildrenFollowsTheTurnsAboveAsTheyChange) {
    World world;
    GameObject& a = world.CreateObject("a");
    GameObject& b = world.CreateObject("b", &a);
    GameObject& c = world.CreateObject("c", &b);
    struct Case {
        float a, b, c;  // degrees about z
        bool bTurns;
    };
    // A negative zero counts as no turn. A turn of c does not reach upwards to b. Turns of -30 and
    // 30 cancel in sum but still count, since any turn on the way is enough. The last row returns
    // to zero to show that the answer also falls back.
    const Case cases[] = {
        {0, 0, 0, false}, {30, 0, 0, true}, {0, -0.0f, 0, false}, {0, 90, 0, true}, {0, 0, 45, false}, {-30, 30, 0, true},
        {0, 0, 0, false},
    };
    for (const Case& k : cases) {
        // The same three objects go through all rows, so an answer kept from the row before would
        // show up as a mismatch.
        a.transform().SetLocalEulerAngles({0, 0, k.a});
        b.transform().SetLocalEulerAngles({0, 0, k.b});
        c.transform().SetLocalEulerAngles({0, 0, k.c});
        EXPECT_EQ(b.transform().turnsChildren(), k.bTurns) << k.a << " " << k.b << " " << k.c;
        EXPECT_EQ(c.transform().turnsChildren(), k.a != 0 || k.b != 0 || k.c != 0) << k.a << " " << k.b << " " << k.c;
    }
}

struct NeverAdded : engine::WorldService {};

TEST(WorldServices, AskingForAMissingServiceFailsAtOnceNamingIt) {
    World world;
    EXPECT_EQ(world.FindService<NeverAdded>(), nullptr) << "finding may come back empty";
    // Get ends the process, so the death test runs it in a child process and matches the message
    // there. The ".*" leaves room for whatever precedes the type's name.
    EXPECT_DEATH(world.Get<NeverAdded>(), "missing service: the world has no .*NeverAdded");
}

}  // namespace
