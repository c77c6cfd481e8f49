// The statistics panel: the lifetime record as the player reads it.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/progression/save_manager.h"
#include "game/progression/save_manager.h"
#include "game/ui/stat_ui.h"
#include "tests/game/ui/screens_world.h"

namespace ui_test {
namespace {

// Checks how stored statistics become text: a rank turns into an ordinal or a dash, and the
// panel's labels are filled from the save manager's record. Both Show and OnRelogin refresh the
// labels, but only Show opens the panel.
TEST(StatUIRanks, RanksCarryTheirEnglishOrdinalSuffix) {
    // The suffix follows the last digit except where the last two are 11 to 13: 101 gives "st" but
    // 111 gives "th".
    const std::pair<int, const char*> cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},
                                                 {11, "11th"},   {12, "12th"},   {13, "13th"}, {21, "21st"},
                                                 {22, "22nd"},   {23, "23rd"},   {101, "101st"}, {111, "111th"},
                                                 {112, "112th"}, {1002, "1002nd"}, {GameStat::kNoRank, "-"}, {0, "-"}};
    for (const auto& [rank, text] : cases) EXPECT_EQ(StatUI::RankText(rank), text) << rank;
}

TEST(StatUIPanel, ShowsTheLifetimeRecordAndKeepsAClosedPanelClosedOnRelogin) {
    ScreensWorld game;
    game.Step();
    // A reference, so the writes below change the very record the panel reads.
    GameStat& record = SaveManager::Instance().playerStat;
    record = GameStat{};
    record.score = 1234567;
    // Larger than 32 bits can hold, so a narrowed total would show here.
    record.totalscore = 9876543210ull;
    record.dist = 1234.5f;
    record.playCount = 42;
    record.fishCount = 7;
    record.worldHighRank = 1;
    StatUI& stats = StatUI::Instance();
    stats.OnRelogin();
    EXPECT_FALSE(game.Shown("StatUI"));  // closed: a refresh does not open it

    stats.Show();
    EXPECT_TRUE(game.Shown("StatUI"));
    EXPECT_EQ(stats.highLabel->text, "1,234,567");
    EXPECT_EQ(stats.totalLabel->text, "9,876,543,210");
    // 1234.5 is divided by 1000 and cut to two decimals for the label, while dist() keeps 1.2345.
    EXPECT_EQ(stats.distLabel->text, "1.23km");
    EXPECT_EQ(stats.playCountLabel->text, "42");
    EXPECT_EQ(stats.fishLabel->text, "7");
    EXPECT_EQ(stats.highRankLabel->text, "1st");
    // This rank was never set, so the record's default must read as unranked.
    EXPECT_EQ(stats.totalRankLabel->text, "-");
    EXPECT_NEAR(stats.dist(), 1.2345f, 1e-5f);

    record.playCount = 43;
    stats.OnRelogin();
    EXPECT_EQ(stats.playCountLabel->text, "43");
    stats.Hide();
    EXPECT_FALSE(game.Shown("StatUI"));
    record = GameStat{};
}

}  // namespace
}  // namespace ui_test
