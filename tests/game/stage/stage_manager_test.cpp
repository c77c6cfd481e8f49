/*
 * Runs the stage manager in a freshly built world for each test and moves it forward frame by
 * frame, checking what it builds, recycles, relights and hides. Constructing the world already
 * steps it once, so the rings are filled and the first blocks stand before a test's first
 * assertion. Most tests hold the stage at speed 0 and then set the static run speed themselves;
 * this has to come after construction, which zeroes it. Distance run is what triggers new blocks,
 * and each new block takes its parts from fixed-size rings, so many expected numbers follow from
 * ring sizes and build counts.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/res/resource_registry.h"
#include "engine/render/light.h"
#include "game/run/detect.h"
#include "game/stage/stage_contact.h"
#include "game/stage/stage_obstacle.h"
#include "game/stage/stage_theme.h"
#include "tests/game/stage/stage_fixture.h"

using stage_test::OnePatternSetup;
using stage_test::StageWorld;

namespace {

// Two blocks: the first with a rock and a row of three pickups, the second bare.
StagePattern RockThenBare() {
    // The three lists are read column by column, one column per block. An obstacle entry of 1
    // yields obstacle index 0 and an entry of 0 yields none. The pattern repeats, so blocks with
    // an even build index carry the rock and the pickups, and those with an odd one are bare.
    StagePattern p;
    p.blockList = {0, 0};
    p.obstacleList = {1, 0};
    p.fishList = {1, 0};
    return p;
}

// The list runs from the rearmost block to the newest, one unit apart. A failed size check only
// leaves this helper, not the calling test, but it does keep the loop from comparing a list of the
// wrong length.
void ExpectConsecutive(const StageWorld& w, float firstX) {
    ASSERT_EQ(w.stage->blocks.size(), 24u);
    for (std::size_t i = 0; i < w.stage->blocks.size(); ++i)
        EXPECT_FLOAT_EQ(w.BlockX(w.stage->blocks[i]), firstX + static_cast<float>(i)) << "block " << i;
}

// Blended channels are floats, so they are compared within a tolerance; alpha is not compared.
void ExpectColor(engine::Color actual, engine::Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f);
    EXPECT_NEAR(actual.g, expected.g, 1e-4f);
    EXPECT_NEAR(actual.b, expected.b, 1e-4f);
}

}  // namespace

TEST(StageManager, StartFillsThePoolsAndStandsTwentyFourBlocksFromMinusTenToThirteen) {
    StageWorld w(stage_test::AuthoredSetup(0));
    EXPECT_EQ(w.stage->blockIndex, 24);
    ExpectConsecutive(w, -10);
    const StageTheme& theme = *w.stage->theme;
    // Rings exist for every possible kind, but only kinds the theme has a prefab for are filled;
    // the rest must stay empty.
    for (std::size_t i = 0; i < StageManager::kBlockKinds; ++i)
        EXPECT_EQ(w.stage->blockPools[i].size(), i < theme.blockPrefabs.size() ? 24u : 0u) << "block ring " << i;
    for (std::size_t i = 0; i < StageManager::kObstacleKinds; ++i)
        EXPECT_EQ(w.stage->obstaclePools[i].size(), i < theme.obstaclePrefabs.size() ? 20u : 0u) << "obstacle ring " << i;
    for (const auto& ring : w.stage->fishPools) EXPECT_EQ(ring.size(), 50u);
    // The title's set has no obstacles: every obstacle is still parked as preloaded.
    const auto& spires = w.stage->obstaclePools[4];
    // Slot 0 is parked at a different spot from the other slots, so it is checked apart and the
    // loop below starts at 1.
    EXPECT_EQ(spires[0]->transform().position(), (engine::Vector3{0, 0, 100}));
    for (std::size_t i = 1; i < spires.size(); ++i) EXPECT_EQ(spires[i]->transform().position(), (engine::Vector3{-1000, 0, 0}));
    EXPECT_EQ(w.stage->fishPools[1][0]->transform().position(), (engine::Vector3{0, 0, 100}));

    w.Step(5);  // the run stands still: nothing more is built
    EXPECT_EQ(w.stage->blockIndex, 24);
    GameFlowManager::speed = 5;
    w.Step();  // the distance first exceeds 0: the 25th block stands at x = 14
    EXPECT_EQ(w.stage->blockIndex, 25);
    // The list stays at 24 blocks: as the block at 14 joins, the one at -10 drops out, and the row
    // now starts at -9.
    ExpectConsecutive(w, -9);
    EXPECT_FLOAT_EQ(w.BlockX(w.stage->blocks.back()), 14);
}

TEST(StageManager, LongFrameBuildsSeveralBlocksAtOnce) {
    StageWorld w(stage_test::AuthoredSetup(0));
    GameFlowManager::speed = 5;
    w.world->time().fixedStep = 1.0;  // one frame of a whole second: 5 units run
    w.Step();
    w.world->time().fixedStep = engine::Time::kDefaultStep;
    // This value counts distance, not time: speed 5 times a frame of one second gives 5.
    EXPECT_FLOAT_EQ(w.stage->dt, 5);
    // Five units call for five more blocks, 24 + 5 = 29. The newest has build index 28 and stands
    // at 28 - 10 = 18, the oldest kept at 5 - 10 = -5.
    EXPECT_EQ(w.stage->blockIndex, 29);  // built until dt <= blockIndex - 24
    ExpectConsecutive(w, -5);
}

TEST(StageManager, RingReuseLeavesOldAttachmentsBehindWhereTheyStood) {
    StageWorld w(OnePatternSetup(RockThenBare()));
    StageBlock* first = w.stage->blocks.front();
    ASSERT_EQ(first->info.obstacleIndex, 0);
    ASSERT_EQ(first->cacheObj.size(), 4u);  // the rock and three pickups
    // A copy is needed because the block's own list is refilled when the block is reused.
    const std::vector<engine::GameObject*> old = first->cacheObj;
    std::vector<engine::Vector3> where;
    for (engine::GameObject* o : old) where.push_back(o->transform().position());

    GameFlowManager::speed = 5;
    // The block ring holds 24, so the first block built comes round again at the 25th build.
    while (w.stage->blockIndex < 25) w.Step();
    EXPECT_EQ(w.stage->blocks.back(), first);
    EXPECT_FLOAT_EQ(w.BlockX(first), 14);
    // The 25th build has index 24, which is even, so the reused block gets the column with the
    // rock and pickups again and ends up with four attachments as before.
    ASSERT_EQ(first->cacheObj.size(), 4u);
    for (std::size_t i = 0; i < old.size(); ++i) {
        EXPECT_EQ(old[i]->parent(), nullptr) << old[i]->name();
        // Had the old pieces stayed children of the block, they would have jumped 24 units with
        // it, from -10 to 14.
        EXPECT_EQ(old[i]->transform().position(), where[i]) << old[i]->name();
        // The new pieces must be other objects. The first 24 blocks use 12 of the 20 rocks and at
        // most 36 of the 50 pickups in a ring, so no ring has come round yet.
        EXPECT_EQ(std::count(first->cacheObj.begin(), first->cacheObj.end(), old[i]), 0);
    }
    for (engine::GameObject* o : first->cacheObj) EXPECT_EQ(o->parent(), &first->gameObject());
}

TEST(StageManager, RingsHandOutTheirObjectsInTurnAndNeverGrowPastTheirSize) {
    StageWorld w(OnePatternSetup(RockThenBare()));
    GameFlowManager::speed = 5;
    while (w.stage->blockIndex < 200) w.Step();
    // At speed 5 a normal frame covers well under one unit, so at most one block is built per
    // frame and the loop stops at exactly 200. The cursor checks below depend on that.
    EXPECT_EQ(w.stage->blockPools[0].size(), 24u);
    EXPECT_EQ(w.stage->obstaclePools[0].size(), 20u);
    for (const auto& ring : w.stage->fishPools) EXPECT_EQ(ring.size(), 50u);
    // 200 blocks from slot 1 on: the ring stands at slot 200 mod 24.
    EXPECT_EQ(w.stage->blockPools[0].cursor(), 200 % 24);
    // Only every second block carries a rock, so 200 blocks draw 100 of them: five full turns of
    // the ring of 20, which bring the cursor back to 0.
    EXPECT_EQ(w.stage->obstaclePools[0].cursor(), 100 % 20);
}

TEST(StageManager, DayAndNightBlendTheChangingLightsToTheirModels) {
    StageWorld w(stage_test::AuthoredSetup(0));
    StageManager& s = *w.stage;
    ExpectColor(s.sunlight->color, s.dayLight->color);  // taken at start
    EXPECT_EQ(s.sunlight->transform().localEulerAngles(), s.dayLight->transform().localEulerAngles());

    s.SwitchLight();
    EXPECT_FALSE(s.isDay);
    w.Step(60);
    // After 60 frames the blend is still under way, so the colour must match neither end; a switch
    // that jumped straight to the target would fail here.
    EXPECT_NE(s.sunlight->color, s.dayLight->color);
    EXPECT_NE(s.sunlight->color, s.nightLight->color);
    w.Step(70);
    ExpectColor(s.sunlight->color, s.nightLight->color);
    ExpectColor(s.sunlightB->color, s.nightLightB->color);
    // The angles 50 and -60 are the ones the fixture gives the two night models.
    EXPECT_NEAR(s.sunlight->transform().localEulerAngles().x, 50, 1e-3f);
    EXPECT_NEAR(s.sunlightB->transform().localEulerAngles().x, -60, 1e-3f);

    s.SwitchLight();
    EXPECT_TRUE(s.isDay);
    w.Step(130);
    ExpectColor(s.sunlight->color, s.dayLight->color);
    EXPECT_NEAR(s.sunlight->transform().localEulerAngles().x, 20, 1e-3f);
}

TEST(StageManager, ASecondSwitchDuringABlendEndsOnItsOwnTarget) {
    StageWorld w(stage_test::AuthoredSetup(0));
    StageManager& s = *w.stage;
    s.SwitchLight();
    w.Step(30);
    s.SwitchLight();
    // 150 frames outlast both blends. If the first one kept running beside the second, its night
    // values could still be what remains at the end.
    w.Step(150);
    EXPECT_TRUE(s.isDay);
    ExpectColor(s.sunlight->color, s.dayLight->color);
    ExpectColor(s.sunlightB->color, s.dayLightB->color);
}

// Holes and roll zones on blocks, hazards on obstacles, pickups: each is handed the run when its ring makes it.
TEST(StageManager, EveryDetectorItMakesIsHandedTheRun) {
    StageWorld w;
    std::map<std::string, int> handed, missed;
    const auto check = [&](const engine::GameObject& piece, const char* kind) {
        // A map key appears only once something is counted under it, so a completely empty map of
        // misses means no detector lacked the run, and a failure prints the kinds that did.
        for (const Detect* detect : piece.GetComponentsInChildren<Detect>(true))
            ++(detect->flow == w.flow ? handed : missed)[kind];
    };
    for (const auto& ring : w.stage->blockPools)
        for (const StageBlock* block : ring) check(block->gameObject(), "block");
    for (const auto& ring : w.stage->obstaclePools)
        for (const StageObstacle* obstacle : ring) check(obstacle->gameObject(), "obstacle");
    for (const auto& ring : w.stage->fishPools)
        for (const StageContact* pickup : ring) check(pickup->gameObject(), "pickup");
    EXPECT_EQ(missed, (std::map<std::string, int>{}));
    EXPECT_GT(handed["block"], 0);
    EXPECT_GT(handed["obstacle"], 0);
    // The exact product also shows that each pickup in the rings holds exactly one detector.
    EXPECT_EQ(handed["pickup"], StageManager::kFishKinds * StageManager::kFishRingSize);
}

// Without a run to stream for there is no stage: nothing is built, an error says why, and frames go on.
TEST(StageManager, WithoutARunItBuildsNothing) {
    stage_test::StageSetup setup = stage_test::AuthoredSetup();
    setup.withRun = false;
    // The count is taken before the world is built, because the stage starts, and reports its
    // error, inside the constructor.
    const int errors = engine::Log::errorCount();
    StageWorld w(std::move(setup));
    w.Step(60);
    EXPECT_TRUE(w.stage->blocks.empty());
    EXPECT_EQ(w.stage->blockIndex, 0);
    EXPECT_GT(engine::Log::errorCount(), errors);
}

TEST(StageManager, BonusTimeReachesThePickupsOnTheStageButNotThoseLeftBehind) {
    StageWorld w(OnePatternSetup(RockThenBare()));
    GameFlowManager::speed = 5;
    while (w.stage->blockIndex < 26) w.Step();  // a few blocks reused: their old pickups lie at the root
    std::vector<StageContact*> onStage, leftBehind;
    for (const auto& ring : w.stage->fishPools)
        for (StageContact* pickup : ring) {
            // The parent tells the three states apart: none means left behind by a reused block,
            // the stage object means still parked in its ring, and anything else is a block.
            // Parked pickups go in neither list.
            if (pickup->gameObject().parent() == nullptr) leftBehind.push_back(pickup);
            else if (pickup->gameObject().parent() != &w.stage->gameObject()) onStage.push_back(pickup);
        }
    ASSERT_FALSE(onStage.empty());
    ASSERT_FALSE(leftBehind.empty());

    for (int i = 0; i < GameFlowManager::kSnowPerBonus; ++i) w.flow->AddBonus();
    for (StageContact* pickup : onStage) EXPECT_TRUE(pickup->isBonus) << pickup->gameObject().name();
    for (StageContact* pickup : leftBehind) EXPECT_FALSE(pickup->isBonus) << pickup->gameObject().name();

    // A pickup placed while bonus time lasts comes out of its ring as a bonus item.
    while (w.stage->blockIndex < 28) w.Step();
    // With 28 blocks built, the last has index 27 and is bare. The one before it, index 26,
    // carries pickups and was built after bonus time began.
    const StageBlock* fresh = w.stage->blocks[w.stage->blocks.size() - 2];
    ASSERT_EQ(fresh->fishs.size(), 3u);
    for (engine::GameObject* pickup : fresh->fishs) EXPECT_TRUE(pickup->GetComponent<Detect>()->isBonus);
}

TEST(StageManager, MilestoneMarkerStandsWhereTheNextBlockWillAndMovesAheadForTheNextFriend) {
    stage_test::StageSetup setup = stage_test::AuthoredSetup(0);
    setup.milestoneCount = 1;
    StageWorld w(std::move(setup));
    engine::GameObject* marker = w.stage->ShowMilestone(TarnCore::Friend::FriendInfo{});
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_FLOAT_EQ(marker->transform().position().x, 14);  // blockIndex 24 - 10

    GameFlowManager::speed = 5;
    w.Step(180);  // 3 s: with no hero to pass, its 4 s count runs from the start
    const float before = marker->transform().position().x;
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(w.stage->ShowMilestone(TarnCore::Friend::FriendInfo{}), marker);  // the only marker, moved ahead
    EXPECT_GT(marker->transform().position().x, before);
    // These 120 frames bring the total to 300, or 5 s since the first showing but only 2 s since
    // the second. The marker must therefore still be visible.
    w.Step(120);  // past the first marker's 4 s: its watcher no longer hides the moved marker
    EXPECT_TRUE(marker->activeSelf());
    // Now 250 frames have passed since the second showing, just over its own 4 s (240 frames), so
    // it hides.
    w.Step(130);
    EXPECT_FALSE(marker->activeSelf());
}

TEST(StageManager, ObstacleResetShowsExactlyOneLookAndHandsItsAnimatorToTheDetector) {
    StageWorld w(stage_test::AuthoredSetup(0));
    StageObstacle& rock = w.stage->GetObstacleFromPool(0);
    std::map<int, int> shown;
    for (int i = 0; i < 200; ++i) {
        rock.Cleanup();
        int active = 0, which = -1;
        for (std::size_t l = 0; l < rock.looks.size(); ++l)
            if (rock.looks[l]->activeSelf()) ++active, which = static_cast<int>(l);
        // Stopping here also protects the index below: with no active look, which would still be
        // -1 and reach far outside the list.
        ASSERT_EQ(active, 1);
        ++shown[which];
        // Looks and animators are parallel lists, so the index of the visible look also picks the
        // animator the detector must hold.
        EXPECT_EQ(rock.detect->animator, rock.animes[static_cast<std::size_t>(which)]);
    }
    // Over 200 resets every look has to come up at least once.
    EXPECT_EQ(shown.size(), rock.looks.size());
}

TEST(StageManager, PickupKindsComeOneTenAHundred) {
    // The fixed seed makes the counts repeatable.
    engine::Random random(3);
    std::map<int, int> kinds;
    // The weights 100, 10 and 1 add up to 111, so 111000 draws should give about 100000, 10000 and
    // 1000. The rarest kind is 1, not 2.
    for (int i = 0; i < 111000; ++i) ++kinds[StageManager::DrawPickupKind(random)];
    EXPECT_NEAR(kinds[0], 100000, 1000);
    EXPECT_NEAR(kinds[2], 10000, 400);
    EXPECT_NEAR(kinds[1], 1000, 120);
}

TEST(StageManager, AThemeWithoutBlocksOrPickupsBuildsNoStageAndSaysSo) {
    struct Case {
        bool blocks, pickups;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        stage_test::StageSetup setup = stage_test::AuthoredSetup();
        // This runs after the authored themes are registered and before the stage is created, so
        // the stage starts with the replaced theme.
        setup.prepare = [c](engine::World& world) {
            auto& resources = world.Get<engine::ResourceRegistry>();
            engine::GameObject* authored = resources.Instantiate(StageTheme::ResourceName(0, "Stage"));
            const StageTheme& full = *authored->GetComponent<StageTheme>();
            // The lists are copied out before the authored object is destroyed, since the theme
            // they come from is a component of that object.
            const auto blocks = c.blocks ? full.blockPrefabs : std::vector<StageTheme::Template>{};
            const auto pickups = c.pickups ? full.fishPrefabs : std::vector<StageTheme::Template>{};
            const StageTheme::Template effect = full.eatEffect;
            world.Destroy(*authored);
            // The factory is called after this function has returned, so it captures the lists by
            // value; references to these locals would dangle.
            resources.RegisterPrefab(StageTheme::ResourceName(0, "Stage"),
                                     [=](engine::World& w, engine::GameObject* parent) -> engine::GameObject& {
                                         engine::GameObject& root = w.CreateObject("BrokenTheme", parent);
                                         StageTheme& theme = root.AddComponent<StageTheme>();
                                         theme.blockPrefabs = blocks;
                                         theme.fishPrefabs = pickups;
                                         theme.eatEffect = effect;
                                         return root;
                                     });
        };
        const int before = engine::Log::errorCount();
        StageWorld w(std::move(setup));  // used to end in a segmentation fault
        const int errors = engine::Log::errorCount();
        EXPECT_GT(errors, before) << "the start says why there is no stage";
        w.Step(120);
        EXPECT_TRUE(w.stage->blocks.empty());
        EXPECT_EQ(engine::Log::errorCount(), errors) << "one error, not one a frame";
    }
}
