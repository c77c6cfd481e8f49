/*
 * Checks how a level's weight string turns into random draws of a set, and how a stage pattern's
 * integer codes turn into the block, obstacle and pickup data of one block. The level tests set
 * setRateString and draw through RandomSetIndex, which parses the string on first use; afterwards
 * they look at the counts and at the parsed weights. The pattern tests fill the lists of a
 * StagePattern by hand and compare what Decode returns.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "engine/random/random.h"
#include "game/stage/level_pattern.h"
#include "game/stage/stage_pattern.h"

namespace {

// The fixed seed makes the counts repeat from run to run. An index that is never drawn gets no
// key, so size() tells how many different sets came up. The level is taken by reference so that
// the caller can inspect the weights the draws parsed.
std::map<int, int> DrawMany(LevelPattern& level, int draws) {
    engine::Random random(42);
    std::map<int, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[level.RandomSetIndex(random)];
    return counts;
}

}  // namespace

TEST(LevelPattern, WeightedChoiceNeverPicksAZeroWeight) {
    LevelPattern level;
    level.setRateString = "0,3,0,1";
    const auto counts = DrawMany(level, 4000);
    EXPECT_EQ(counts.size(), 2u);
    // With weights 3 and 1 out of 4, 4000 draws should give about 3000 and 1000. The margin of 150
    // is more than five standard deviations (about 27).
    EXPECT_NEAR(counts.at(1), 3000, 150);
    EXPECT_NEAR(counts.at(3), 1000, 150);
    EXPECT_EQ(level.rateTotal, 4);
    EXPECT_EQ(level.setRates[1], 3);
}

TEST(LevelPattern, AllZeroOrMissingWeightsGiveSetOne) {
    for (const char* rates : {"", "0,0,0", "0", ",,"}) {
        LevelPattern level;
        level.setRateString = rates;
        const auto counts = DrawMany(level, 50);
        EXPECT_EQ(counts, (std::map<int, int>{{1, 50}})) << "rates \"" << rates << "\"";
    }
}

TEST(LevelPattern, WeightsBeyondTheTenthAreIgnoredAndMissingOnesAreZero) {
    LevelPattern level;
    // The tenth entry, index 9, has weight 2. The 7 is the eleventh, so the total stays 2 instead
    // of 9.
    level.setRateString = "0,0,0,0,0,0,0,0,0,2,7";
    const auto counts = DrawMany(level, 100);
    EXPECT_EQ(counts, (std::map<int, int>{{9, 100}}));
    EXPECT_EQ(level.rateTotal, 2);

    LevelPattern shortList;
    shortList.setRateString = "5";
    shortList.ParseRates();
    EXPECT_EQ(shortList.setRates, (std::array<int, 10>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LevelPattern, BadWeightsCountZeroInsteadOfBreakingTheDraw) {
    LevelPattern level;
    level.setRateString = "x,-4,2";  // a negative weight would make the walk pick a wrong set
    const auto counts = DrawMany(level, 100);
    EXPECT_EQ(counts, (std::map<int, int>{{2, 100}}));
}

TEST(LevelPattern, RatesAreParsedOnceAndKept) {
    LevelPattern level;
    level.setRateString = "0,1";
    engine::Random random(1);
    EXPECT_EQ(level.RandomSetIndex(random), 1);
    // Parsing again would leave set 0 as the one weighted set, so a second draw of 1 shows that
    // the old weights are in use.
    level.setRateString = "1";  // the parsed weights stay on the entry
    EXPECT_EQ(level.RandomSetIndex(random), 1);
}

struct DecodeCase {
    const char* name;
    int block, obstacle;
    bool hasObstacleEntry;
    bool isHole;
    int blockIndex, obstacleIndex, obstacleIndexB;
};

TEST(StagePattern, ObstacleAndBlockCodesDecode) {
    // An obstacle code is second * 100 + first, both counted from 1. 305 gives first 5 - 1 = 4 and
    // second 3 - 1 = 2; 300 has no first part, so that index is -1.
    const DecodeCase cases[] = {
        {"two obstacles", 0, 305, true, false, 0, 4, 2},
        {"second only", 0, 300, true, false, 0, -1, 2},
        {"one obstacle", 0, 7, true, false, 0, 6, -1},
        {"first template", 0, 1, true, false, 0, 0, -1},
        {"none", 0, 0, true, false, 0, -1, -1},
        {"largest single", 0, 99, true, false, 0, 98, -1},
        {"no entry", 0, 0, false, false, 0, -1, -1},
        {"hole block", 3, 0, true, true, 3, -1, -1},
        {"negative block is plain", -2, 0, true, false, 0, -1, -1},
        {"hole with two obstacles", 1, 301, true, true, 1, 0, 2},
    };
    const std::vector<FishPattern> rows = {{1, 1, 1}};
    for (const DecodeCase& c : cases) {
        StagePattern p;
        p.blockList = {c.block};
        if (c.hasObstacleEntry) p.obstacleList = {c.obstacle};
        const BlockInfo info = p.Decode(0, rows);
        EXPECT_EQ(info.isHole, c.isHole) << c.name;
        EXPECT_EQ(info.blockIndex, c.blockIndex) << c.name;
        EXPECT_EQ(info.obstacleIndex, c.obstacleIndex) << c.name;
        EXPECT_EQ(info.obstacleIndexB, c.obstacleIndexB) << c.name;
    }
}

TEST(StagePattern, PickupRowsDefaultToRowOneAndZeroMeansNone) {
    const std::vector<FishPattern> rows = {{1, 2, 3}, {0, 4, 0}};
    StagePattern p;
    p.blockList = {0, 0, 0, 0};
    // Entries count rows from 1: the 2 picks rows[1], {0, 4, 0}.
    p.fishList = {2, 0};  // shorter than the blocks: the later blocks take row 1
    EXPECT_EQ(p.Decode(0, rows).fishHeight, (std::array<int, 3>{0, 4, 0}));
    EXPECT_EQ(p.Decode(1, rows).fishHeight, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(p.Decode(2, rows).fishHeight, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(p.Decode(3, rows).fishHeight, (std::array<int, 3>{1, 2, 3}));
    p.fishList = {3};  // beyond the rows: a data error that leaves the block bare instead of reading past the end
    EXPECT_EQ(p.Decode(0, rows).fishHeight, (std::array<int, 3>{0, 0, 0}));
}
