/*
 * Parses the one-line text form of a stage pattern and checks the resulting lists, the tolerated
 * extras and the refusals. A parsed code goes on through StagePattern::Decode in the first test,
 * so the text and the integer codes are checked against each other. On failure Parse returns
 * nothing and fills the error string.
 */
#include <gtest/gtest.h>

#include "game/stage/pattern_code.h"

TEST(PatternCode, WorkedExample) {
    std::string error;
    // The header reads pattern 3, set 2, two blocks. "0~5-2" is block 0 with obstacle 5 and pickup
    // row 2. In "1~3~1-0" the second obstacle comes first, so 3 and 1 join as 3 * 100 + 1 = 301.
    const auto code = PatternCode::Parse("3,2,2,0~5-2,1~3~1-0", error);
    ASSERT_TRUE(code) << error;
    EXPECT_EQ(code->patternNumber, 3);
    EXPECT_EQ(code->pattern.setIndex, 2);
    EXPECT_EQ(code->pattern.blockList, (std::vector<int>{0, 1}));
    EXPECT_EQ(code->pattern.obstacleList, (std::vector<int>{5, 301}));
    EXPECT_EQ(code->pattern.fishList, (std::vector<int>{2, 0}));

    const std::vector<FishPattern> rows = {{1, 1, 1}, {2, 0, 2}};
    const BlockInfo first = code->pattern.Decode(0, rows);
    EXPECT_EQ(first.obstacleIndex, 4);
    EXPECT_EQ(first.fishHeight, (std::array<int, 3>{2, 0, 2}));
    const BlockInfo second = code->pattern.Decode(1, rows);
    EXPECT_TRUE(second.isHole);
    EXPECT_EQ(second.blockIndex, 1);
    EXPECT_EQ(second.obstacleIndexB, 2);
    EXPECT_EQ(second.obstacleIndex, 0);
    EXPECT_EQ(second.fishHeight, (std::array<int, 3>{0, 0, 0}));
}

TEST(PatternCode, CountLimitsTheBlocksAndExtraPartsAreIgnored) {
    std::string error;
    // The header counts one block, so the field "4~2-1" is dropped.
    const auto code = PatternCode::Parse("0,1,1,0~0-0,4~2-1", error);
    ASSERT_TRUE(code) << error;
    EXPECT_EQ(code->pattern.blockList, (std::vector<int>{0}));
    EXPECT_EQ(code->pattern.obstacleList, (std::vector<int>{0}));
    EXPECT_EQ(code->pattern.fishList, (std::vector<int>{0}));

    // 4 and 0 join as 400, a second obstacle without a first; the 9 is dropped.
    const auto extra = PatternCode::Parse("1,1,1,2~4~0~9-3", error);  // a third "~" part is ignored
    ASSERT_TRUE(extra) << error;
    EXPECT_EQ(extra->pattern.obstacleList, (std::vector<int>{400}));
    EXPECT_EQ(extra->pattern.fishList, (std::vector<int>{3}));
}

TEST(PatternCode, MalformedCodesAreRejectedWithAReason) {
    const char* bad[] = {
        "",                 // no header
        "1,2",              // no count
        "1,2,2,0~0-0",      // fewer block fields than counted
        "1,2,1,0~0",        // no pickup row
        "1,2,1,0-1",        // no obstacle part
        "1,2,1,a~0-1",      // not a number
        "1,-2,1,0~0-1",     // negative
        "1,2,1,0~3~100-1",  // a first obstacle beyond two digits
    };
    for (const char* text : bad) {
        // Declared inside the loop so that a reason left by an earlier code can't satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(PatternCode::Parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
