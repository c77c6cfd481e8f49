/*
 * Checks the authored level and pattern tables, and the theme prefabs they point into, for the
 * properties the game relies on. The tables come from StageContent::Load, while the theme comes
 * from a StageWorld whose start speed is 0, so the stage stands still during the checks. Block and
 * obstacle numbers in the tables are indices into the theme's template lists, which is why several
 * tests need both sides.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "game/run/detect_big_fish.h"
#include "game/run/detect_die.h"
#include "game/run/detect_fish.h"
#include "game/run/detect_hole.h"
#include "game/run/detect_roll.h"
#include "game/run/detect_snow.h"
#include "game/run/eaten_effect.h"
#include "game/scenes/content_check.h"
#include "game/stage/stage_obstacle.h"
#include "game/stage/stage_theme.h"
#include "tests/game/stage/stage_fixture.h"

using stage_test::StageWorld;

namespace {

// Looks through the children as well, so a detector on a nested part of a template counts.
template <class T>
bool Carries(const engine::GameObject& object) {
    return !object.GetComponentsInChildren<T>(true).empty();
}

}  // namespace

TEST(StageContent, AuthoredTablesAreConsistentWithTheTheme) {
    StageWorld w(stage_test::AuthoredSetup(0));
    const StageTheme& theme = *w.stage->theme;
    const StageContent content = StageContent::Load(FLOEBOLT_CONTENT_DIR);
    const std::vector<int> holes = ContentCheck::HoleTemplates(theme);
    EXPECT_FALSE(holes.empty());
    // Check gets the theme's template counts and hole blocks to hold the tables against. Its
    // problems are reported one by one with ADD_FAILURE, so a single run lists them together.
    const auto problems = content.Check(static_cast<int>(theme.blockPrefabs.size()),
                                        static_cast<int>(theme.obstaclePrefabs.size()), holes);
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

TEST(StageContent, LevelTableRisesFromTheStartSpeedAndShowsEverySecondLevelUp) {
    const StageContent content = StageContent::Load(FLOEBOLT_CONTENT_DIR);
    const auto& levels = content.levels;
    ASSERT_GE(levels.size(), 9u);  // the title level and at least eight more
    EXPECT_FLOAT_EQ(levels[0].speed, 1.0f);
    EXPECT_FLOAT_EQ(levels[1].speed, 1.0f);
    // The game keeps getting faster well after four minutes: the last, endless level starts after six.
    int lastStart = 0;
    // Leaves out level 0, the title, and the last level, which has no end. The sum is therefore
    // the second of the run at which the last level begins.
    for (std::size_t i = 1; i + 1 < levels.size(); ++i) lastStart += levels[i].second;
    EXPECT_GT(lastStart, 6 * 60);
    EXPECT_GT(levels.back().speed, 3.0f);
    // Starts at 2 because levels 0 and 1 share the speed 1.0. The level-up notice belongs to the
    // even levels: 2, 4, 6 and so on.
    for (std::size_t i = 2; i < levels.size(); ++i) {
        EXPECT_GT(levels[i].speed, levels[i - 1].speed) << "level " << i;
        EXPECT_EQ(levels[i].isShowLevelUp, i % 2 == 0) << "level " << i;
    }
    // The last level is left out, as its length doesn't matter.
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) EXPECT_GT(levels[i].second, 0) << "level " << i;
}

TEST(StageContent, PatternsCoverEveryCodeFormHolesRollsAndPickups) {
    StageWorld w(stage_test::AuthoredSetup(0));
    const StageTheme& theme = *w.stage->theme;
    const std::vector<int> holes = ContentCheck::HoleTemplates(theme);
    // Collects the indices of the block templates with a roll detector. A template has to be
    // instantiated before its components can be looked at, and the copy is destroyed again so that
    // it doesn't pile up in the world.
    std::set<int> rolls;
    for (std::size_t i = 0; i < theme.blockPrefabs.size(); ++i) {
        engine::GameObject& block = StageTheme::Make(theme.blockPrefabs[i]);
        if (Carries<Detect_Roll>(block)) rolls.insert(static_cast<int>(i));
        w.world->Destroy(block);
    }
    const StageContent content = StageContent::Load(FLOEBOLT_CONTENT_DIR);
    EXPECT_GE(content.pattern.size(), 40u);
    std::set<int> sets;
    // Each flag latches once a pattern shows its form, so the checks after the loops ask whether
    // the whole table contains it at least once.
    bool single = false, pair = false, secondOnly = false, hole = false, roll = false, pickups = false;
    for (const StagePattern& p : content.pattern) {
        sets.insert(p.setIndex);
        for (std::size_t b = 0; b < p.blockList.size(); ++b) {
            // An obstacle list may be shorter than its block list; the blocks past its end have no
            // obstacle, which is code 0.
            const int code = b < p.obstacleList.size() ? p.obstacleList[b] : 0;
            // The three forms split by hundreds and remainder: 7 is a single obstacle, 305 a pair,
            // and 300 a second obstacle without a first.
            single = single || (code > 0 && code < 100);
            pair = pair || (code >= 100 && code % 100 > 0);
            secondOnly = secondOnly || (code >= 100 && code % 100 == 0);
            hole = hole || std::count(holes.begin(), holes.end(), p.blockList[b]) > 0;
            roll = roll || rolls.contains(p.blockList[b]);
            const BlockInfo info = p.Decode(b, content.fishSet);
            // Decode resolves the pickup row, including the default row 1 of a short list, so a
            // row of zeros doesn't count as pickups.
            pickups = pickups || info.fishHeight != std::array<int, 3>{};
        }
    }
    EXPECT_GE(sets.size(), 6u);
    EXPECT_TRUE(single);
    EXPECT_TRUE(pair);
    EXPECT_TRUE(secondOnly);
    EXPECT_TRUE(hole);
    EXPECT_TRUE(roll);
    EXPECT_TRUE(pickups);
}

TEST(StageContent, ThemeTemplatesCarryTheirLooksAndDetectors) {
    StageWorld w(stage_test::AuthoredSetup(0));
    const StageTheme& theme = *w.stage->theme;
    EXPECT_EQ(theme.blockPrefabs.size(), 10u);
    for (std::size_t i = 0; i < theme.blockPrefabs.size(); ++i)
        EXPECT_NE(StageTheme::Make(theme.blockPrefabs[i]).GetComponent<StageBlock>(), nullptr) << "block " << i;

    EXPECT_GE(theme.obstaclePrefabs.size(), 6u);
    for (std::size_t i = 0; i < theme.obstaclePrefabs.size(); ++i) {
        auto* obstacle = StageTheme::Make(theme.obstaclePrefabs[i]).GetComponent<StageObstacle>();
        ASSERT_NE(obstacle, nullptr) << "obstacle " << i;
        EXPECT_GE(obstacle->looks.size(), 2u) << "obstacle " << i;
        // The two lists run in parallel: animes[i] belongs to looks[i], and a reset picks from
        // both with one index.
        EXPECT_EQ(obstacle->animes.size(), obstacle->looks.size());
        EXPECT_NE(obstacle->detect, nullptr) << "obstacle " << i;
        // What the designer operation finds agrees with what the template wired.
        const auto looks = obstacle->looks;
        // Copied before Reassign, which sets these fields anew; comparing afterwards with the live
        // fields would prove nothing.
        const auto detect = obstacle->detect;
        for (auto* look : looks) look->SetActive(true);
        obstacle->Reassign();
        EXPECT_EQ(obstacle->looks, looks);
        EXPECT_EQ(obstacle->detect, detect);
    }

    // An ASSERT, since the lines below index the list up to 2.
    ASSERT_EQ(theme.fishPrefabs.size(), 3u);  // kind 0 common, 1 rarest, 2 less common
    EXPECT_NE(StageTheme::Make(theme.fishPrefabs[0]).GetComponent<Detect_Fish>(), nullptr);
    EXPECT_NE(StageTheme::Make(theme.fishPrefabs[1]).GetComponent<Detect_BigFish>(), nullptr);
    EXPECT_NE(StageTheme::Make(theme.fishPrefabs[2]).GetComponent<Detect_Snow>(), nullptr);
    auto* fish = StageTheme::Make(theme.fishPrefabs[0]).GetComponent<Detect_Fish>();
    EXPECT_NE(fish->randomObj, nullptr);
    EXPECT_NE(fish->normal, nullptr);
    EXPECT_NE(fish->bonus, nullptr);

    ASSERT_TRUE(theme.eatEffect);
    auto* effect = StageTheme::Make(theme.eatEffect).GetComponent<EatenEffect>();
    ASSERT_NE(effect, nullptr);
    // kBonus is the highest effect index, so the list needs kBonus + 1 entries for it to be valid.
    EXPECT_EQ(effect->effects.size(), static_cast<std::size_t>(EatenEffect::kBonus + 1));
}
