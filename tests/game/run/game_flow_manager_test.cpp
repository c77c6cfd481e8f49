// The game flow manager: the speed model and level timer, score text, snow and bonus time with the eat
// handlers, slowing obstacles, the weighted set choice, pause and resume, and what the end of a run records.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/text.h"
#include "game/online/account_manager.h"
#include "game/progression/save_manager.h"
#include "game/run/detect.h"
#include "game/run/detect_big_fish.h"
#include "game/run/detect_fish.h"
#include "game/run/detect_snow.h"
#include "run_fixture.h"

namespace {

using run_test::Level;
using run_test::RunWorld;

// Drives the game flow manager in a small run world, stepping it 60 times a second and reading
// back score, statistics, labels and speed. Pickups are built beneath the manager's object, where
// its bonus message finds them, and are eaten by calling Detected directly. A world begins on the
// title; StartGame or StartRun begins the run, and Stop comes before PrepareResult, which hands
// the result to the save manager. Speed, the dying switch, the save manager and the account
// outlive a single world, so tests that depend on them set, compare or restore their values.
template <class T>
T& Pickup(RunWorld& w, const char* name) {
    engine::GameObject& o = w.world->CreateObject(name, &w.flow->gameObject());
    auto& pickup = o.AddComponent<T>();
    pickup.normal = &w.world->CreateObject("Normal", &o);
    pickup.bonus = &w.world->CreateObject("Bonus", &o);
    w.flow->AttachPiece(o);
    // Comes last because Cleanup switches between the normal and the bonus object, so both
    // pointers must be set by then.
    pickup.Cleanup();
    return pickup;
}

engine::Text& Label(RunWorld& w, const char* name) {
    return w.world->CreateObject(name, &w.flow->gameObject()).AddComponent<engine::Text>();
}

TEST(GameFlowManager, TheTitleRunsAtTheStartSpeedAndEachLevelAtItsMultiple) {
    // A level is given as its length in seconds and its multiple of the start speed 5, so these
    // run at 5 * 1 = 5, 5 * 1.2 = 6 and 5 * 2 = 10.
    RunWorld w({Level(2, 1), Level(3, 1.2f), Level(4, 2.0f)});
    EXPECT_EQ(GameFlowManager::speed, 5);
    EXPECT_EQ(w.flow->levelIndex, 0);
    w.flow->StartGame();
    EXPECT_EQ(w.flow->levelIndex, 1);
    EXPECT_FLOAT_EQ(GameFlowManager::speed, 6);
    w.Step(3 * 60 + 1);
    EXPECT_EQ(w.flow->levelIndex, 2);
    EXPECT_FLOAT_EQ(GameFlowManager::speed, 10);
    w.Step(20 * 60);
    EXPECT_EQ(w.flow->levelIndex, 2) << "the last level lasts for ever";

    // The manual change is added on top of the level's speed in steps of 1.25: 10 goes up to
    // 11.25, then down through 10 to 8.75.
    w.flow->SpeedUp();
    EXPECT_FLOAT_EQ(GameFlowManager::speed, 11.25f);
    EXPECT_FLOAT_EQ(w.flow->hardcodeSpeed, 1.25f);
    w.flow->SpeedDown();
    w.flow->SpeedDown();
    EXPECT_FLOAT_EQ(GameFlowManager::speed, 8.75f);
}

TEST(GameFlowManager, ATitleRunOutlastingLevelZeroStartsTheRunOneLevelFurther) {
    RunWorld w({Level(1, 1), Level(30, 1.2f), Level(30, 1.4f)});
    w.Step(61);
    EXPECT_EQ(w.flow->levelIndex, 1) << "the level timer runs on the title";
    EXPECT_FLOAT_EQ(GameFlowManager::speed, 6);
    // StartGame moves on from the level the title has reached and doesn't jump to level 1: index 1
    // becomes 2, and the speed is 5 * 1.4 = 7.
    w.flow->StartGame();
    EXPECT_EQ(w.flow->levelIndex, 2);
    EXPECT_FLOAT_EQ(GameFlowManager::speed, 7);
}

TEST(GameFlowManager, TheLevelTimerStopsWithPauseAndWithStop) {
    // Level 1 lasts 60 steps and 5 are used before the pause, so either wait of 120 steps would
    // reach level 2 if the timer still ran.
    RunWorld w({Level(100, 1), Level(1, 1.2f), Level(30, 1.4f)});
    w.flow->StartGame();
    w.Step(5);
    w.flow->PauseGame();
    w.Step(120);
    EXPECT_EQ(w.flow->levelIndex, 1);
    // Lifts the pause so that the second wait tests Stop alone.
    w.flow->ForceResume();
    w.flow->Stop();
    w.Step(120);
    EXPECT_EQ(w.flow->levelIndex, 1);
    EXPECT_EQ(GameFlowManager::speed, 0);
}

TEST(GameFlowManager, TheScoreShowsAtLeastNineDigits) {
    RunWorld w;
    engine::Text& label = Label(w, "Score");
    w.flow->scoreLabel = &label;
    w.flow->AddScore(1200);
    EXPECT_EQ(label.text, "000001200");
    // Nine digits are a minimum width, not a limit: 1200 is padded with zeros, while the sum
    // 1000001199 keeps its ten digits.
    w.flow->AddScore(999'999'999);
    EXPECT_EQ(label.text, "1000001199");
    EXPECT_EQ(w.flow->score(), 1'000'001'199u);
}

TEST(GameFlowManager, EatHandlersAddPointsAndStatistics) {
    RunWorld w;
    w.StartRun();
    Pickup<Detect_Fish>(w, "Fish").Detected();
    Pickup<Detect_BigFish>(w, "BigFish").Detected();
    auto& snow = Pickup<Detect_Snow>(w, "Snow");
    snow.Detected();
    // Outside bonus time a fish gives 60, a big fish 1200 and a snow piece 100. The snow also
    // counts as the first of the 30 that start bonus time.
    EXPECT_EQ(w.flow->score(), 60u + 1200u + 100u);
    EXPECT_EQ(w.flow->stat.fishCount, 1);
    EXPECT_EQ(w.flow->stat.bigFishCount, 1);
    EXPECT_EQ(w.flow->stat.snowCount, 1);
    EXPECT_EQ(w.flow->bonusCount, 1);
    EXPECT_FALSE(snow.gameObject().activeSelf()) << "an eaten pickup disappears";
}

TEST(GameFlowManager, ABigFishLightsTheFirstIdleEffectAndNoneWhenAllAreOn) {
    RunWorld w;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject& e = w.world->CreateObject("BigFishEffect");
        e.SetActive(false);
        w.flow->bigFishEffect.push_back(&e);
    }
    // One pickup more than there are effects: the third finds none idle and must still be counted.
    for (int i = 0; i < 3; ++i) Pickup<Detect_BigFish>(w, "BigFish").Detected();
    EXPECT_TRUE(w.flow->bigFishEffect[0]->activeSelf());
    EXPECT_TRUE(w.flow->bigFishEffect[1]->activeSelf());
    EXPECT_EQ(w.flow->stat.bigFishCount, 3);
}

TEST(GameFlowManager, TheThirtiethSnowStartsBonusTimeAndTheMultiplierGrowsEachTime) {
    RunWorld w;
    w.StartRun();
    engine::Text& snowLabel = Label(w, "SnowLabel");
    w.flow->snowLabel = &snowLabel;
    // Made before bonus time begins, so only the manager's message can turn it into a bonus item.
    auto& waiting = Pickup<Detect_Fish>(w, "Fish on the stage");
    for (int i = 0; i < 29; ++i) w.flow->AddBonus();
    EXPECT_EQ(snowLabel.text, "29");
    EXPECT_FALSE(w.flow->isBonus());
    // The 30th piece starts bonus time: the count goes back to 0 and the multiplier rises from 0
    // to 1.
    w.flow->AddBonus();
    EXPECT_TRUE(w.flow->isBonus());
    EXPECT_EQ(w.flow->bonusCount, 0);
    EXPECT_FLOAT_EQ(w.flow->bonusDuration, 5.4f);
    EXPECT_FLOAT_EQ(w.flow->bonusRate, 1);
    EXPECT_EQ(snowLabel.text, "29") << "the label keeps 29 while its panel leaves";
    EXPECT_TRUE(waiting.isBonus) << "the message reaches the pickups beneath the manager";
    EXPECT_TRUE(waiting.bonus->activeSelf());
    EXPECT_FALSE(waiting.normal->activeSelf());

    // A snow piece eaten in bonus time is a bonus item and does not count toward the next one.
    auto& snow = Pickup<Detect_Snow>(w, "Snow");
    EXPECT_TRUE(snow.isBonus) << "a pickup made during bonus time is already one";
    // Points are compared as a difference. A bonus item is worth 300 times the multiplier, here
    // 300 * 1, in place of the plain 100 for snow.
    const auto before = w.flow->score();
    snow.Detected();
    EXPECT_EQ(w.flow->score() - before, 300u);
    EXPECT_EQ(w.flow->bonusCount, 0);
    EXPECT_EQ(w.flow->stat.snowCount, 0);

    // 5.4 s are 324 steps; one more takes the world past the end.
    w.Step(static_cast<int>(5.4f * 60) + 1);
    EXPECT_FALSE(w.flow->isBonus());
    EXPECT_EQ(snowLabel.text, "00");
    EXPECT_FLOAT_EQ(w.flow->bonusRate, 1) << "the multiplier never falls back";

    // Not eaten during bonus time, the ice cream stays one until it is reused.
    EXPECT_TRUE(waiting.isBonus);
    // A second bonus time raises the multiplier to 2, so the fish still in its bonus form gives
    // 300 * 2 = 600. In the statistics oneBonusCount rises by 2 here, but allBonusCount by 1 for
    // the single item.
    for (int i = 0; i < 30; ++i) w.flow->AddBonus();
    EXPECT_FLOAT_EQ(w.flow->bonusRate, 2);
    // A copy, not a reference, so it keeps the counts from before the pickup is eaten.
    const GameStat stat = w.flow->stat;
    const auto score = w.flow->score();
    waiting.Detected();
    EXPECT_EQ(w.flow->score() - score, 600u);
    EXPECT_EQ(w.flow->stat.oneBonusCount - stat.oneBonusCount, 2);
    EXPECT_EQ(w.flow->stat.allBonusCount - stat.allBonusCount, 1);
    EXPECT_EQ(w.flow->stat.fishCount, stat.fishCount) << "a bonus item is not a fish";

    // Eating switched the object off, so it is switched on again as for reuse. The 400 steps,
    // about 6.7 s, let the second bonus time run out before Cleanup chooses the form.
    waiting.gameObject().SetActive(true);
    w.Step(400);
    waiting.Cleanup();
    EXPECT_FALSE(waiting.isBonus) << "reuse after bonus time resets it";
    EXPECT_TRUE(waiting.normal->activeSelf());
}

TEST(GameFlowManager, AnInactivePickupIgnoresBonusTime) {
    RunWorld w;
    auto& fish = Pickup<Detect_Fish>(w, "Eaten fish");
    fish.gameObject().SetActive(false);
    // Called directly, so the refusal is the pickup's own and doesn't depend on how the message is
    // delivered.
    fish.BonusTime();
    EXPECT_FALSE(fish.isBonus);
}

TEST(Detect, ASlowingObstacleSlowsToEightyFivePercentButNotBelowFour) {
    struct Case {
        float speed, after;
    };
    RunWorld w;
    engine::GameObject& o = w.world->CreateObject("Slow");
    Detect& slow = o.AddComponent<Detect>();
    // The result is the larger of speed * 0.85 and 4: 10 gives 8.5, while 4.5 would give 3.825 and
    // is held at 4. The floor also lifts speeds already below it, so 3 and even 0 become 4.
    for (const Case c : {Case{10, 8.5f}, Case{4.5f, 4}, Case{3, 4}, Case{0, 4}}) {
        GameFlowManager::speed = c.speed;
        slow.Detected();
        EXPECT_FLOAT_EQ(GameFlowManager::speed, c.after) << c.speed;
    }
}

TEST(GameFlowManager, TheSetChoiceFollowsTheWeightsOfTheCurrentLevel) {
    struct Case {
        const char* rates;
        std::map<int, bool> possible;  // set index -> may come up
    };
    // The text lists one weight per set, by index from 0. With no weight above zero, or no text,
    // set 1 is used. In the last case the empty entry gives set 1 no chance, and the 9 at index 10
    // is never drawn.
    const Case cases[] = {
        {"0,0,5", {{2, true}}},
        {"0,3,0,1", {{1, true}, {3, true}}},
        {"0,0,0", {{1, true}}},
        {"", {{1, true}}},
        {"4,,0,0,0,0,0,0,0,0,9", {{0, true}}},
    };
    for (const Case& c : cases) {
        RunWorld w({Level(30, 1, false, c.rates), Level(30, 1)});
        std::map<int, int> seen;
        // The choice is random, so it is drawn often: set 3 in the second case has a chance of 1
        // in 4, and missing it 400 times running is practically impossible.
        for (int i = 0; i < 400; ++i) ++seen[w.flow->GetPatternSetIndex()];
        for (const auto& [set, count] : seen) EXPECT_TRUE(c.possible.count(set)) << c.rates << " gave " << set;
        for (const auto& [set, may] : c.possible) EXPECT_GT(seen[set], 0) << c.rates << " never gave " << set;
    }
}

TEST(GameFlowManager, PauseStopsTimeAndResumeRestoresItAfterHalfASecondWithATouchLock) {
    RunWorld w;
    w.StartRun();
    w.flow->PauseGame();
    EXPECT_EQ(w.world->time().timeScale, 0);
    EXPECT_EQ(w.flow->pauseImage->color, (engine::Color{1, 1, 1, 0.5f}));
    w.flow->ResumeGame();
    // The half second is 30 steps and must be counted in time that ignores timeScale, which is 0
    // until the count ends. Step 29 is still stopped and step 30 runs again; the touch lock then
    // lasts up to 7 steps more.
    w.Step(29);
    EXPECT_EQ(w.world->time().timeScale, 0);
    w.Step(1);
    EXPECT_EQ(w.world->time().timeScale, 1);
    EXPECT_FALSE(w.flow->pauseUI->activeSelf());
    EXPECT_TRUE(w.flow->isDelayTouch);
    EXPECT_EQ(w.flow->pauseImage->color, engine::Color::White());
    w.Step(7);
    EXPECT_FALSE(w.flow->isDelayTouch);
}

TEST(GameFlowManager, ASecondPauseIsNotUndoneByTheFirstResume) {
    RunWorld w;
    w.StartRun();
    w.flow->PauseGame();
    w.flow->ResumeGame();
    w.Step(10);
    w.flow->PauseGame();  // while the resume still counts down
    // The first resume had 20 steps left when the second pause came. Waiting 60 shows that its
    // count was dropped, not merely delayed.
    w.Step(60);
    EXPECT_EQ(w.world->time().timeScale, 0);
    EXPECT_TRUE(w.flow->pauseUI->activeSelf());
    EXPECT_TRUE(w.flow->isDelayTouch);
    w.flow->ResumeGame();
    w.Step(30);
    EXPECT_EQ(w.world->time().timeScale, 1) << "the panel's resume still works";
}

TEST(GameFlowManager, ARunStartsCleanWhateverTheTitleRunAte) {
    RunWorld w;
    engine::Text& score = Label(w, "Score");
    engine::Text& snow = Label(w, "Snow");
    engine::Text& rate = Label(w, "BonusRate");
    w.flow->scoreLabel = &score;
    w.flow->snowLabel = &snow;
    w.flow->bonusRateLabel = &rate;
    // The title's demo run eats what lies on its way: fish, a bonus time and then some snow.
    for (int i = 0; i < 3; ++i) Pickup<Detect_Fish>(w, "Fish").Detected();
    // No step runs in between, so bonus time can't end: the first 30 pieces start it and the other
    // 21 are eaten as bonus items. Bonus time is therefore still on when the run starts.
    for (int i = 0; i < 51; ++i) Pickup<Detect_Snow>(w, "Snow").Detected();
    // Without these two checks the zeros below would prove nothing, since there might have been
    // nothing to clear.
    ASSERT_GT(w.flow->score(), 0u);
    ASSERT_TRUE(w.flow->isBonus());

    w.flow->StartGame();
    EXPECT_EQ(w.flow->score(), 0u);
    EXPECT_EQ(score.text, "000000000");
    EXPECT_EQ(w.flow->bonusCount, 0);
    EXPECT_EQ(snow.text, "00");
    // Back to 0, not 1, because the multiplier rises as bonus time starts: the run's first one
    // then counts at 1.
    EXPECT_FLOAT_EQ(w.flow->bonusRate, 0);
    EXPECT_FALSE(w.flow->isBonus());
    EXPECT_EQ(rate.text, "0");
    EXPECT_EQ(w.flow->stat.fishCount, 0);
    EXPECT_EQ(w.flow->stat.snowCount, 0);
    EXPECT_EQ(w.flow->stat.oneBonusCount, 0);
    EXPECT_EQ(w.flow->stat.allBonusCount, 0);
    EXPECT_EQ(w.flow->stat.playCount, 1);
    EXPECT_EQ(w.flow->stat.worldHighRank, GameStat::kNoRank);
    Pickup<Detect_Snow>(w, "Snow").Detected();
    EXPECT_EQ(w.flow->score(), 100u) << "the first snow of the run is a plain snow piece";
    EXPECT_EQ(snow.text, "01");
}

TEST(GameFlowManager, TheFrameRateLabelShowsTheRateTheDisplayShows) {
    struct Case {
        int displayRate;  // frames the display shows a second; 0: no display (each logic step is a frame)
        const char* label;
    };
    for (const Case c : {Case{0, "FPS: 60.00"}, {60, "FPS: 60.00"}, {30, "FPS: 30.00"}, {15, "FPS: 15.00"}}) {
        RunWorld w;
        engine::Text& fps = Label(w, "Fps");
        w.flow->fpsLabel = &fps;
        engine::Time& time = w.world->time();
        if (c.displayRate == 0) {
            w.Step(100);
        } else {
            // As the desktop loop does: the frame's wall time, its logic steps, then the frame is shown.
            time.displayDriven = true;
            for (int frame = 0; frame < 40; ++frame) {
                time.displaySeconds += 1.0 / c.displayRate;
                w.Step(60 / c.displayRate);
                ++time.displayedFrames;
            }
        }
        EXPECT_EQ(fps.text, c.label) << c.displayRate;
    }
}

TEST(GameFlowManager, LosingFocusPausesOnlyDuringARun) {
    RunWorld w;
    w.world->BroadcastApplicationFocus(false);
    EXPECT_EQ(w.world->time().timeScale, 1) << "the title does not pause";
    w.StartRun();
    w.world->BroadcastApplicationFocus(false);
    EXPECT_EQ(w.world->time().timeScale, 0);
    w.world->BroadcastApplicationFocus(true);
    EXPECT_EQ(w.world->time().timeScale, 0) << "regaining focus waits for the panel";
}

TEST(GameFlowManager, TheEndOfARunFoldsItIntoTheLifetimeRecord) {
    RunWorld w;
    // The save manager is shared between tests, so its record is emptied first; otherwise earlier
    // runs would add to playCount and could hold a higher score.
    SaveManager::Instance().playerStat = GameStat{};
    w.StartRun();
    w.flow->AddScore(500);
    w.Step(60);
    w.flow->Stop();
    w.flow->PrepareResult();
    EXPECT_EQ(SaveManager::Instance().playerStat.playCount, 1);
    EXPECT_EQ(SaveManager::Instance().playerStat.score, 500u);
    EXPECT_EQ(w.flow->stat.score, 500u);
    EXPECT_NEAR(w.flow->stat.dist, w.runner->GetPosForStat(), 1e-4);
}

}  // namespace

// Runs played with a developer setting (no dying, a changed speed) stay off the best and the total, so
// nothing of them reaches the boards; an honest run after them counts again.
TEST(GameFlowManager, ARunWithDeveloperSettingsReachesNeitherTheBestNorTheTotal) {
    // A cheat is a plain function pointer, which works because the lambdas capture nothing. Two
    // cases undo their change again: a run stays marked once a setting was touched, even if its
    // end looks normal.
    struct Case {
        const char* name;
        void (*cheat)(RunWorld&);
    };
    const Case cases[] = {
        {"dying switched off", [](RunWorld& w) { w.runner->ToggleCanDie(); }},
        {"dying off and on again during the run", [](RunWorld& w) { w.runner->ToggleCanDie(); w.runner->ToggleCanDie(); }},
        {"a faster speed", [](RunWorld& w) { w.flow->SpeedUp(); }},
        {"a speed changed and changed back", [](RunWorld& w) { w.flow->SpeedUp(); w.flow->SpeedDown(); }},
    };
    for (const Case& c : cases) {
        RunWorld w;
        SaveManager& save = SaveManager::Instance();
        auto& account = TarnCore::Account::AccountManager::Instance();
        // Best and total may hold values from earlier tests, so they are compared with what they
        // were before the run and not with 0.
        const auto bestBefore = save.savedHighscore;
        const auto totalBefore = account.totalScore;
        w.StartRun();
        c.cheat(w);
        w.flow->AddScore(900000);
        w.Step(10);
        w.flow->Stop();
        w.flow->PrepareResult();
        EXPECT_TRUE(w.flow->RunUsesDeveloperSettings()) << c.name;
        EXPECT_EQ(save.savedHighscore, bestBefore) << c.name;
        EXPECT_EQ(account.totalScore, totalBefore) << c.name;
        EXPECT_EQ(save.playerStat.score, 900000u) << c.name << ": the result still shows the run";
        // The switch is static and the first case leaves it off. Without this line the next world,
        // and the honest run below, would start with dying disabled.
        RunnerManager::canDie = true;
    }
    RunWorld w;
    // Starts from 0 so that 700 is a new best whatever ran before; a higher value left over would
    // keep its place and hide whether the honest run counted.
    SaveManager::Instance().savedHighscore = 0;
    w.StartRun();
    EXPECT_FALSE(w.flow->RunUsesDeveloperSettings());
    w.flow->AddScore(700);
    w.flow->Stop();
    w.flow->PrepareResult();
    EXPECT_EQ(SaveManager::Instance().savedHighscore, 700u);
}
