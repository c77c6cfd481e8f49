/*
 * Drives the generator that turns stored patterns into runs of BlockInfo, by calling it directly
 * and by letting the stage run a pattern code. The tests replace or thin out generator->pattern
 * after the world has started, which works because the draws read the list at call time. They also
 * cover what happens when a set has no patterns or a code is refused.
 */
#include <gtest/gtest.h>

#include <map>

#include "tests/game/stage/stage_fixture.h"

using stage_test::StageWorld;

namespace {

// The pickup list is filled with zeros to the blocks' length, because a missing entry would mean
// row 1 and add pickups.
StagePattern Pattern(int set, std::vector<int> blocks, std::vector<int> obstacles = {}) {
    StagePattern p;
    p.setIndex = set;
    p.blockList = std::move(blocks);
    p.obstacleList = std::move(obstacles);
    p.fishList.assign(p.blockList.size(), 0);
    return p;
}

}  // namespace

TEST(StageGenerator, DrawsUniformlyWithinTheSetWhateverTheOtherSetsHold) {
    StageWorld w(stage_test::AuthoredSetup(0));
    StageGenerator& g = *w.generator;
    g.pattern.clear();
    // Pattern i has i + 1 plain blocks, so the length of the output identifies the pattern drawn.
    for (int i = 0; i < 10; ++i) g.pattern.push_back(Pattern(1, std::vector<int>(static_cast<std::size_t>(i + 1), 0)));
    g.pattern.push_back(Pattern(2, {0, 0, 0}, {0, 7, 0}));

    std::vector<BlockInfo> out;
    for (int i = 0; i < 50; ++i) {
        // AppendPatternOfSet adds to the vector and doesn't empty it, so the size is meaningful
        // only after a clear.
        out.clear();
        g.AppendPatternOfSet(2, out);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[1].obstacleIndex, 6);
    }
    std::map<std::size_t, int> lengths;  // set 1's patterns differ by their length
    for (int i = 0; i < 5000; ++i) {
        out.clear();
        g.AppendPatternOfSet(1, out);
        ++lengths[out.size()];
    }
    EXPECT_EQ(lengths.size(), 10u);
    // 5000 draws over ten patterns give 500 each; 90 is over four standard deviations (about 21).
    for (const auto& [length, count] : lengths) EXPECT_NEAR(count, 500, 90) << "length " << length;
}

TEST(StageGenerator, ASetWithoutPatternsGivesOnePlainBlockAndOneError) {
    StageWorld w(stage_test::AuthoredSetup(0));
    const int errors = engine::Log::errorCount();
    std::vector<BlockInfo> out;
    w.generator->AppendPatternOfSet(9, out);
    w.generator->AppendPatternOfSet(9, out);
    EXPECT_EQ(out, (std::vector<BlockInfo>{BlockInfo{}, BlockInfo{}}));
    EXPECT_EQ(engine::Log::errorCount(), errors + 1);
    // Two missing sets in turn (a level that picks both) are each logged once, not on every pattern.
    std::erase_if(w.generator->pattern, [](const StagePattern& p) { return p.setIndex == 8; });
    // Alternates between sets 8 and 9. Set 9 was already reported above, so just one more error is
    // due, for set 8.
    for (int i = 0; i < 50; ++i) w.generator->AppendPatternOfSet(8 + i % 2, out);
    EXPECT_EQ(engine::Log::errorCount(), errors + 2);
}

TEST(StageGenerator, GetPatternLeavesTheStoredPatternsAlone) {
    StageWorld w(stage_test::AuthoredSetup(0));
    const std::vector<StagePattern> before = w.generator->pattern;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(w.generator->GetPattern().empty());
    EXPECT_EQ(w.generator->pattern, before);
}

TEST(StageGenerator, PatternCodePreviewLaysThePatternOutFromItsStart) {
    StageWorld w(stage_test::AuthoredSetup(0));
    StageGenerator& g = *w.generator;
    g.code = "3,2,2,0~5-2,1~3~1-0";
    // The flag is a request that the next frame carries out and clears.
    g.codeGenerate = true;
    w.Step();
    EXPECT_FALSE(g.codeGenerate);
    EXPECT_EQ(g.patternIndex, 3);
    EXPECT_EQ(g.pattern[3].setIndex, 2);
    EXPECT_EQ(g.pattern[3].obstacleList, (std::vector<int>{5, 301}));

    // The stage starts over at slot 0 with the pattern, then streams on to 24 blocks as usual.
    const StageManager& s = *w.stage;
    ASSERT_EQ(s.blocks.size(), 24u);
    EXPECT_FLOAT_EQ(w.BlockX(s.blocks[0]), -10);
    EXPECT_EQ(s.blocks[0]->info, g.pattern[3].Decode(0, g.fishSet));
    EXPECT_EQ(s.blocks[1]->info, g.pattern[3].Decode(1, g.fishSet));
    EXPECT_EQ(s.blocks[1]->info.obstacleIndexB, 2);
    EXPECT_EQ(s.blocks[1]->cacheObj.size(), 2u);  // two obstacles, no pickups
}

TEST(StageGenerator, ABadCodeChangesNothing) {
    StageWorld w(stage_test::AuthoredSetup(0));
    StageGenerator& g = *w.generator;
    const std::vector<StagePattern> before = g.pattern;
    const int errors = engine::Log::errorCount();
    // An unknown pattern number, a pickup row past the table and a code without a pickup row. Each
    // is refused with one error before a stored pattern is touched.
    for (const std::string code : {"999,1,1,0~0-0", "0,1,1,0~0-99", "0,1,1,0~0"}) {
        g.code = code;
        EXPECT_FALSE(g.GenerateFromCode()) << code;
    }
    EXPECT_EQ(engine::Log::errorCount(), errors + 3);
    EXPECT_EQ(g.pattern, before);
}
