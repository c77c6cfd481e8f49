/*
 * Pins down the texts that number formatting gives for scores, counters and decimals, with the
 * edge values where padding, grouping or rounding could go wrong.
 */
#include "game/common/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The digit count is a minimum width: ten digits asked to fit nine come out whole, and so do the
// twenty of the largest 64-bit value.
TEST(NumberFormat, ZeroPaddedKeepsEveryDigitOfLongNumbers) {
    struct Case { std::uint64_t value; int digits; const char* expected; };
    for (const Case& c : {Case{0, 9, "000000000"}, Case{1234, 9, "000001234"}, Case{999999999, 9, "999999999"},
                          Case{1000000000, 9, "1000000000"}, Case{7, 2, "07"}, Case{29, 2, "29"},
                          Case{std::numeric_limits<std::uint64_t>::max(), 9, "18446744073709551615"}}) {
        EXPECT_EQ(NumberFormat::ZeroPadded(c.value, c.digits), c.expected) << c.value;
    }
}

TEST(NumberFormat, GroupedByThousands) {
    struct Case { std::uint64_t value; const char* expected; };
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{123456, "123,456"},
                          Case{1234567, "1,234,567"}, Case{10000000, "10,000,000"}}) {
        EXPECT_EQ(NumberFormat::Grouped(c.value), c.expected) << c.value;
    }
    std::string s;
    // The sign is not counted as a digit when the separators are placed.
    NumberFormat::Grouped(s, std::int64_t{-1234});
    EXPECT_EQ(s, "-1,234");
}

// 1.005 and 2.675 are stored slightly below their decimal text, so rounding the binary value would
// give 1.00 and 2.67. A negative that rounds to zero loses its sign, and NaN prints as zero.
TEST(NumberFormat, FixedRoundsHalfAwayFromZero) {
    struct Case { double value; int decimals; const char* expected; };
    for (const Case& c : {Case{0, 2, "0.00"}, Case{1.005, 2, "1.01"}, Case{2.675, 2, "2.68"}, Case{0.125, 2, "0.13"},
                          Case{59.996, 2, "60.00"}, Case{12.3, 0, "12"}, Case{2.5, 0, "3"}, Case{-1.5, 0, "-2"},
                          Case{-0.001, 2, "0.00"}, Case{std::numeric_limits<double>::quiet_NaN(), 2, "0.00"}}) {
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.expected) << c.value;
    }
}

TEST(NumberFormat, ReusedBufferIsOverwritten) {
    std::string label = "previous text that is long";
    NumberFormat::ZeroPadded(label, 42, 9);
    EXPECT_EQ(label, "000000042");
}

}  // namespace
