// Trigger physics: one enter per overlap start on both sides, re-entry after separation, inactive and
// destroyed colliders, delivery to the rigidbody's object, and a long stage of static colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/motion_services.h"

namespace {

using namespace engine;

// Records every trigger enter on its object as "own object <- other collider's object".
class Contacts : public Component {
public:
    explicit Contacts(std::vector<std::string>& journal) : journal_(journal) {}
    void OnTriggerEnter(Collider& other) override {
        journal_.push_back(gameObject().name() + "<-" + other.gameObject().name());
        if (onEnter) onEnter(other);
    }
    std::function<void(Collider&)> onEnter;

private:
    std::vector<std::string>& journal_;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { AddMotionServices(world); }

    // The hero: a root with a Rigidbody and a child collider, as the runner's body is built.
    GameObject& Hero(float x = 0) {
        GameObject& root = world.CreateObject("hero");
        root.AddComponent<Rigidbody>();
        root.transform().SetLocalPosition({x, 0, 0});
        GameObject& shape = world.CreateObject("heroShape", &root);
        shape.AddComponent<BoxCollider>(Vector2{1, 1});
        return root;
    }
    GameObject& Box(const char* name, float x, float y = 0, Vector2 size = {1, 1}) {
        GameObject& o = world.CreateObject(name);
        o.transform().SetLocalPosition({x, y, 0});
        o.AddComponent<BoxCollider>(size);
        return o;
    }
    PhysicsWorld& physics() { return world.Get<PhysicsWorld>(); }

    std::vector<std::string> journal;  // outlives the world, whose shutdown still runs hooks
    World world;
};

TEST_F(PhysicsTest, AnOverlapIsEnteredOnceAndAgainOnlyAfterSeparating) {
    GameObject& hero = Hero(-3);
    GameObject& fish = Box("fish", 0);
    fish.AddComponent<Contacts>(journal);
    hero.AddComponent<Contacts>(journal);

    const float path[] = {-2, -1.5f, -0.5f, 0, 0.5f, 2, 0.2f, 0.1f, 0};  // in, stay, out, in again, stay
    std::vector<std::size_t> enters;
    for (float x : path) {
        hero.transform().SetLocalPosition(
            {x, hero.transform().localPosition().y, hero.transform().localPosition().z});
        world.Step();
        enters.push_back(journal.size());
    }
    // Touching edges (x = -1) do not overlap; the first overlap is at -0.5, the second after leaving at 2.
    EXPECT_EQ(enters, (std::vector<std::size_t>{0, 0, 2, 2, 2, 2, 4, 4, 4}));
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-fish", "fish<-heroShape", "hero<-fish", "fish<-heroShape"}));
}

TEST_F(PhysicsTest, DeliveryReachesTheColliderObjectAndTheRigidbodyObjectOnBothSides) {
    GameObject& hero = Hero();
    hero.AddComponent<Contacts>(journal);
    hero.FindChild("heroShape")->AddComponent<Contacts>(journal);
    GameObject& obstacle = world.CreateObject("obstacle");
    obstacle.AddComponent<Contacts>(journal);
    GameObject& look = Box("look", 0);  // a static child shape: its own object hears, the parent does not
    look.SetParent(&obstacle);
    look.AddComponent<Contacts>(journal);
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"heroShape<-look", "hero<-look", "look<-heroShape"}));
}

TEST_F(PhysicsTest, InactiveOrDisabledCollidersAreIgnoredAndTheirPairsForgotten) {
    Hero();
    GameObject& snow = Box("snow", 0);
    snow.AddComponent<Contacts>(journal);
    snow.SetActive(false);
    world.Step(3);
    EXPECT_TRUE(journal.empty());

    snow.SetActive(true);  // a pool reuses the pickup where the hero stands
    world.Step();
    EXPECT_EQ(journal.size(), 1u);
    world.Step();
    snow.GetComponent<BoxCollider>()->SetEnabled(false);
    world.Step();
    EXPECT_EQ(physics().contactCount(), 0u);
    snow.GetComponent<BoxCollider>()->SetEnabled(true);
    world.Step();
    EXPECT_EQ(journal.size(), 2u) << "back after dropping out: a new overlap";
}

TEST_F(PhysicsTest, DestroyedCollidersDropOutAndOthersStillMeetTheHero) {
    GameObject& hero = Hero();
    hero.AddComponent<Contacts>(journal);
    GameObject& doomed = Box("doomed", 0);
    world.Step();
    ASSERT_EQ(physics().contactCount(), 1u);
    world.Destroy(doomed);
    world.Step();
    EXPECT_EQ(physics().contactCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 1u);
    Box("next", 0.2f);
    world.Destroy(Box("stillborn", 0));  // destroyed before the contacts of its frame are looked for
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-doomed", "hero<-next"}));
}

TEST_F(PhysicsTest, AHandlerMayHideWhatItTouchedWhileOtherContactsOfTheFrameStillArrive) {
    GameObject& hero = Hero(-3);
    auto& eater = hero.AddComponent<Contacts>(journal);
    eater.onEnter = [](Collider& other) { other.gameObject().SetActive(false); };  // an eaten pickup hides
    GameObject& fishA = Box("fishA", 0, 0.2f);
    GameObject& fishB = Box("fishB", 0, -0.2f);
    fishA.AddComponent<Contacts>(journal);
    fishB.AddComponent<Contacts>(journal);
    world.Step();
    hero.transform().SetLocalPosition(
        {0, hero.transform().localPosition().y, hero.transform().localPosition().z});
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-fishA", "hero<-fishB"}));
    EXPECT_FALSE(fishA.activeSelf());
    EXPECT_FALSE(fishB.activeSelf());
    EXPECT_EQ(physics().contactCount(), 0u);
}

TEST_F(PhysicsTest, OnlyPairsWithAMovingSideAndATriggerMeet) {
    GameObject& hero = Hero();
    hero.AddComponent<Contacts>(journal);
    // A second shape of the same body does not touch the first.
    world.CreateObject("heroFeet", &hero).AddComponent<BoxCollider>(Vector2{1, 1});
    GameObject& a = Box("staticA", 0);
    a.AddComponent<Contacts>(journal);
    Box("staticB", 0.1f);  // two static colliders overlapping each other never meet
    GameObject& solid = Box("solid", 0);
    solid.GetComponent<BoxCollider>()->isTrigger = false;
    hero.FindChild("heroShape")->GetComponent<BoxCollider>()->isTrigger = false;
    hero.FindChild("heroFeet")->GetComponent<BoxCollider>()->isTrigger = false;
    world.Step();
    // Both hero shapes meet both triggers; no trigger between "solid" and the solid hero shapes.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hero<-staticA"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hero<-staticB"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hero<-solid"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "staticA<-staticB"), 0);
}

TEST_F(PhysicsTest, BoundsFollowWorldPositionAndLossyScale) {
    GameObject& parent = world.CreateObject("parent");
    parent.transform().SetLocalPosition({10, 1, 0});
    parent.transform().SetLocalScale({2, -3, 1});
    GameObject& child = world.CreateObject("child", &parent);
    child.transform().SetLocalPosition({1, 0, 0});
    auto& box = child.AddComponent<BoxCollider>(Vector2{1, 2}, Vector2{0.5f, 0});
    // World x of the child 12, centre offset 0.5 × 2; size (2, 6) with the mirrored y made positive.
    EXPECT_EQ(box.worldBounds(), (Rect{12, -2, 2, 6}));
}

TEST_F(PhysicsTest, AStillBoxIsMetWhereItsAncestorsAndItsParentPutItNow) {
    // Still boxes keep their bounds from frame to frame: a move above them, a new parent or a move of
    // that parent must still carry them, as a stage block carries what stands on it.
    GameObject& hero = Hero(0);
    hero.AddComponent<Contacts>(journal);
    GameObject& stage = world.CreateObject("stage");
    GameObject& block = world.CreateObject("block", &stage);
    block.transform().SetLocalPosition({10, 0, 0});
    GameObject& fish = world.CreateObject("fish", &block);
    fish.AddComponent<BoxCollider>(Vector2{1, 1});
    GameObject& elsewhere = world.CreateObject("elsewhere");
    elsewhere.transform().SetLocalPosition({40, 0, 0});
    world.Step();
    EXPECT_TRUE(journal.empty());

    stage.transform().SetLocalPosition({-10, 0, 0});  // two levels up
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-fish"}));
    EXPECT_EQ(fish.transform().position(), (Vector3{0, 0, 0}));

    fish.SetParent(&elsewhere, false);  // the local place stays: now at 40
    world.Step();
    EXPECT_EQ(fish.transform().position(), (Vector3{40, 0, 0}));
    elsewhere.transform().SetLocalScale({1, 1, 1});  // the same value: no move
    elsewhere.transform().SetLocalPosition({0.25f, 0, 0});
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-fish", "hero<-fish"})) << "met again after leaving";
    EXPECT_EQ(fish.GetComponent<BoxCollider>()->worldBounds(), (Rect{-0.25f, -0.5f, 1, 1}));
}

TEST_F(PhysicsTest, ALongStageOfStaticCollidersIsMetInOrderEachExactlyOnce) {
    // 2,000 pickups 1.5 apart, in shuffled registration order, and one hero running through them.
    constexpr int kCount = 2000;
    std::vector<int> met;
    GameObject& hero = Hero(-5);
    hero.AddComponent<Contacts>(journal).onEnter = [&](Collider& other) {
        if (other.gameObject().name() != "wide") met.push_back(std::stoi(other.gameObject().name()));
    };
    for (int i = 0; i < kCount; ++i) {
        const int n = (i * 7919) % kCount;  // a permutation: 7919 is prime and does not divide 2000
        Box(std::to_string(n).c_str(), n * 1.5f, (n % 3) * 0.3f, {0.4f, 0.4f});
    }
    for (int frame = 0; frame < 2000 * 3 / 2 * 4 + 400; ++frame) {
        hero.transform().Translate({0.25f, 0, 0});
        world.Step();
    }
    ASSERT_EQ(met.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(met[static_cast<std::size_t>(i)], i);

    // A box far wider than the rest, appearing with its left edge well behind the hero, is still met.
    const float x = hero.transform().localPosition().x;
    Box("wide", x + 50, 0, {150, 1});
    world.Step();
    EXPECT_EQ(journal.back(), "hero<-wide");
}

}  // namespace

namespace {

TEST_F(PhysicsTest, BoxesThatMovePastOthersOrGrowAreMetWhereTheyAreNow) {
    // Only the boxes that moved are taken again: one moved past others in the stage order, and one
    // widened so that its left edge lies far behind the hero, must both be met.
    GameObject& hero = Hero(0);
    hero.AddComponent<Contacts>(journal);
    Box("a", 10);
    GameObject& b = Box("b", 12);
    GameObject& c = Box("c", 30, 0, {0.4f, 0.4f});
    GameObject& wide = Box("wide", -60, 0, {20, 1});
    world.Step();
    EXPECT_TRUE(journal.empty());

    b.transform().SetLocalPosition({0.2f, 0, 0});
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-b"}));

    wide.transform().SetLocalScale({0.05f, 1, 1});  // the widest box narrows
    c.transform().SetLocalPosition({-13, 0, 0});
    world.Step();
    c.transform().SetLocalScale({70, 1, 1});  // 28 wide, from x = -27
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-b", "hero<-c"}));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, ALayerMovedEveryFrameStillCarriesWhatWasReadBeneathIt) {
    // A move walks down only as far as something was read since the last one: a piece read between two
    // moves of its layer, and a box two levels down met by the physics, must both follow the second move.
    GameObject& hero = Hero(0);
    hero.AddComponent<Contacts>(journal);
    GameObject& layer = world.CreateObject("layer");
    GameObject& piece = world.CreateObject("piece", &layer);
    GameObject& sprite = world.CreateObject("sprite", &piece);
    GameObject& fish = world.CreateObject("fish", &piece);
    fish.AddComponent<BoxCollider>(Vector2{1, 1});
    piece.transform().SetLocalPosition({20, 0, 0});
    for (int i = 1; i <= 3; ++i) {
        layer.transform().SetLocalPosition({-static_cast<float>(i), 0, 0});
        EXPECT_EQ(piece.transform().position().x, 20.0f - static_cast<float>(i));
        world.Step();
    }
    layer.transform().SetLocalPosition({-19.5f, 0, 0});
    layer.transform().SetLocalPosition({-20, 0, 0});  // twice before anything is read
    EXPECT_EQ(sprite.transform().position().x, 0.0f);
    world.Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"hero<-fish"}));
}

}  // namespace

// A collider's body is the nearest live Rigidbody from its object up, the first live one on that object, as
// bodies turn live or not, come and go; also for bodies live before the physics world existed.
TEST(PhysicsBodies, AColliderTakesTheNearestLiveRigidbodyAbove) {
    struct Scene {
        GameObject* root;
        GameObject* middle;
        GameObject* shapeObject;
        Collider* shape;
    };
    struct Case {
        const char* name;
        bool physicsFirst;  // the physics world exists before the objects
        std::function<void(World&, Scene&)> change;  // after the collider is live
        const char* body;   // the name of the body's object, or "" for none
        int bodyIndex;      // which component of that object
    };
    const Case cases[] = {
        {"none", true, [](World&, Scene&) {}, "", 0},
        {"on the collider's own object", true, [](World&, Scene& s) { s.shapeObject->AddComponent<Rigidbody>(); },
         "shape", 1},
        {"the nearest of two ancestors", true,
         [](World&, Scene& s) {
             s.root->AddComponent<Rigidbody>();
             s.middle->AddComponent<Rigidbody>();
         },
         "middle", 0},
        {"a disabled body is passed over", true,
         [](World&, Scene& s) {
             s.root->AddComponent<Rigidbody>();
             s.middle->AddComponent<Rigidbody>().SetEnabled(false);
         },
         "root", 0},
        {"the first live one of two on an object", true,
         [](World&, Scene& s) {
             s.middle->AddComponent<Rigidbody>().SetEnabled(false);
             s.middle->AddComponent<Rigidbody>();
             s.middle->AddComponent<Rigidbody>();
         },
         "middle", 1},
        {"a body turned on again is first once more", true,
         [](World&, Scene& s) {
             Rigidbody& first = s.middle->AddComponent<Rigidbody>();
             s.middle->AddComponent<Rigidbody>();
             first.SetEnabled(false);
             first.SetEnabled(true);
         },
         "middle", 0},
        {"a body beside, not above", true,
         [](World& world, Scene& s) { world.CreateObject("beside", s.root).AddComponent<Rigidbody>(); }, "", 0},
        {"a destroyed body", true,
         [](World& world, Scene& s) {
             s.root->AddComponent<Rigidbody>();
             GameObject& holder = world.CreateObject("holder", s.root);
             s.middle->SetParent(&holder);
             holder.AddComponent<Rigidbody>();
             world.Step();
             s.middle->SetParent(s.root);
             world.Destroy(holder);
         },
         "root", 0},
        {"bodies live before the physics world", false, [](World&, Scene&) {}, "middle", 0},
        {"and turned off after it came", false,
         [](World&, Scene& s) { s.middle->GetComponent<Rigidbody>()->SetEnabled(false); }, "root", 0},
    };
    for (const Case& c : cases) {
        World world;
        if (c.physicsFirst) AddMotionServices(world);
        Scene s{};
        s.root = &world.CreateObject("root");
        s.middle = &world.CreateObject("middle", s.root);
        s.shapeObject = &world.CreateObject("shape", s.middle);
        if (!c.physicsFirst) {
            s.root->AddComponent<Rigidbody>();
            s.middle->AddComponent<Rigidbody>();
        }
        s.shape = &s.shapeObject->AddComponent<BoxCollider>(Vector2{1, 1});
        if (!c.physicsFirst) {
            // The collider registers with the physics world when it turns live again.
            AddMotionServices(world);
            s.shapeObject->SetActive(false);
            s.shapeObject->SetActive(true);
        }
        c.change(world, s);
        world.Step();
        Rigidbody* body = s.shape->attachedRigidbody();
        EXPECT_EQ(body, s.shape->FindRigidbody()) << c.name;
        const std::string where = body ? body->gameObject().name() : "";
        EXPECT_EQ(where, c.body) << c.name;
        if (body) {
            EXPECT_EQ(body, body->gameObject().components()[c.bodyIndex].get()) << c.name;
        }
    }
}
