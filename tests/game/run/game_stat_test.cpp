// The run statistics record: lifetime defaults, folding a run in, and the stored keys under a prefix.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "game/online/signed_run_text.h"
#include "game/run/game_stat.h"

namespace {

// Each test runs against its own folder and its own World with a Prefs service. GameStat::Load and
// Save take just a key prefix, so the store they use is the one of this world, which has to exist
// before either is called; prefs() gives the tests the same store to plant or inspect raw keys.
class GameStatTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed is shared by the tests of one pass, so it is the test name that keeps their
        // folders apart.
        folder_ = std::filesystem::temp_directory_path() /
                  ("floebolt-stat-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name can repeat between runs, and a run that broke off before TearDown leaves its
        // keys behind; without this, a test that expects an empty store could load them.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        world_ = std::make_unique<engine::World>();
        world_->AddService<engine::Prefs>(folder_);
    }
    void TearDown() override {
        // The world goes first so that no live store still refers to the folder while it is being
        // deleted.
        world_.reset();
        std::filesystem::remove_all(folder_);
    }
    engine::Prefs& prefs() { return world_->Get<engine::Prefs>(); }

    std::filesystem::path folder_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(GameStatTest, AFreshInstallLoadsNoRanksAndZeroScores) {
    const GameStat stat = GameStat::Load("Stat");
    // No rank is a large number, not 0, so code that tests a rank against zero would take a fresh
    // install for a ranked one.
    EXPECT_EQ(stat.worldHighRank, 99999999);
    EXPECT_EQ(stat.worldTotalRank, 99999999);
    EXPECT_EQ(stat.score, 0u);
    EXPECT_EQ(stat.totalscore, 0u);
    EXPECT_EQ(stat.playCount, 0);
    EXPECT_EQ(stat.dist, 0.0f);
}

TEST_F(GameStatTest, SaveWritesTheElevenKeysAndLoadReadsThemBack) {
    GameStat stat;
    stat.playeridx = 12;
    stat.fishCount = 3;
    stat.bigFishCount = 4;
    stat.allBonusCount = 5;
    stat.snowCount = 6;
    stat.dist = 123.5f;
    // The largest 64-bit value fits neither a signed 64-bit integer nor a double exactly, so it
    // comes back unchanged only if no step of saving or loading passes through one of those.
    stat.score = std::numeric_limits<std::uint64_t>::max();
    stat.totalscore = 10'000'000'000ull;
    stat.playCount = 7;
    stat.worldHighRank = 8;
    stat.worldTotalRank = 9;
    stat.oneBonusCount = 99;  // run-only fields are not stored
    stat.startTime = 1;
    stat.udid = "device";
    stat.Save("Stat");

    EXPECT_FALSE(prefs().hasUnsavedChanges()) << "Save flushes the store";
    EXPECT_EQ(prefs().GetString("Stat.score"), "18446744073709551615");
    EXPECT_EQ(prefs().GetString("Stat.totalscore"), "10000000000");
    // The count pins the stored set: the eleven fields from playeridx to worldTotalRank. The three
    // run-only fields were given non-default values above, so storing them as well would make it
    // 14. A new stored field has to change this number.
    EXPECT_EQ(prefs().Keys().size(), 11u);

    const GameStat back = GameStat::Load("Stat");
    EXPECT_EQ(back.playeridx, 12);
    EXPECT_EQ(back.fishCount, 3);
    EXPECT_EQ(back.bigFishCount, 4);
    EXPECT_EQ(back.allBonusCount, 5);
    EXPECT_EQ(back.snowCount, 6);
    EXPECT_EQ(back.dist, 123.5f);
    EXPECT_EQ(back.score, std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(back.totalscore, 10'000'000'000ull);
    EXPECT_EQ(back.playCount, 7);
    EXPECT_EQ(back.worldHighRank, 8);
    EXPECT_EQ(back.worldTotalRank, 9);
    EXPECT_EQ(back.oneBonusCount, 0);
    EXPECT_EQ(back.udid, "");
}

TEST_F(GameStatTest, ADamagedScoreTextReadsAsZero) {
    // Both texts would get past a lenient parser: reading leading digits gives 12 for "12x", and
    // an unsigned conversion that wraps turns "-5" into 18446744073709551611. The whole text must
    // be a plain number or the score is 0.
    prefs().SetString("Stat.score", "12x");
    prefs().SetString("Stat.totalscore", "-5");
    const GameStat stat = GameStat::Load("Stat");
    EXPECT_EQ(stat.score, 0u);
    EXPECT_EQ(stat.totalscore, 0u);
}

TEST(GameStatAdd, KeepsTheBestAndSumsTheRest) {
    GameStat lifetime;
    lifetime.score = 5000;
    lifetime.totalscore = 20000;
    lifetime.fishCount = 1;
    lifetime.playCount = 4;
    lifetime.dist = 10;
    lifetime.worldHighRank = 3;

    GameStat run;
    run.score = 3000;
    run.fishCount = 2;
    run.bigFishCount = 3;
    run.allBonusCount = 4;
    run.snowCount = 5;
    run.oneBonusCount = 6;
    run.playCount = 1;
    run.dist = 2.5f;
    run.playeridx = 77;
    run.worldHighRank = 1;
    run.endTime = 100;

    // The total grows by the run's score, not by its totalscore, which is left unset here: 20000 +
    // 3000 = 23000. The best score is the larger of 5000 and 3000.
    lifetime.Add(run);
    EXPECT_EQ(lifetime.score, 5000u) << "a lower run leaves the best";
    EXPECT_EQ(lifetime.totalscore, 23000u);
    EXPECT_EQ(lifetime.fishCount, 3);
    EXPECT_EQ(lifetime.bigFishCount, 3);
    EXPECT_EQ(lifetime.allBonusCount, 4);
    EXPECT_EQ(lifetime.snowCount, 5);
    EXPECT_EQ(lifetime.playCount, 5);
    EXPECT_EQ(lifetime.dist, 12.5f);
    EXPECT_EQ(lifetime.oneBonusCount, 0) << "bonus points are a run's own";
    EXPECT_EQ(lifetime.playeridx, 0);
    EXPECT_EQ(lifetime.worldHighRank, 3);
    EXPECT_EQ(lifetime.endTime, 0);

    // Folding in the same record again with a new best moves both numbers: 9000 replaces 5000, and
    // 23000 + 9000 = 32000.
    run.score = 9000;
    lifetime.Add(run);
    EXPECT_EQ(lifetime.score, 9000u);
    EXPECT_EQ(lifetime.totalscore, 32000u);
}

TEST(GameStatAdd, AZeroRunCountsAPlayOnly) {
    GameStat lifetime;
    lifetime.score = 10;
    lifetime.totalscore = 10;
    GameStat run;
    // The run brings its own play count of 1; an Add that also counted a play by itself would give
    // 2.
    run.playCount = 1;
    lifetime.Add(run);
    EXPECT_EQ(lifetime.playCount, 1);
    EXPECT_EQ(lifetime.score, 10u);
    EXPECT_EQ(lifetime.totalscore, 10u);
}

TEST(GameStatAdd, TotalsBeyondThirtyTwoBitsStayExact) {
    GameStat lifetime;
    // The total starts at 2^32 - 1 and the run adds 2^32 + 1, which makes exactly 2^33. Cut to 32
    // bits anywhere, the sum would come out wrong.
    lifetime.totalscore = 4'294'967'295ull;
    GameStat run;
    run.score = 4'294'967'297ull;
    lifetime.Add(run);
    EXPECT_EQ(lifetime.totalscore, 8'589'934'592ull);
}

TEST(GameStatRunText, JoinsTheNineFieldsWithAPointForTheDistance) {
    GameStat run;
    run.fishCount = 1;
    run.bigFishCount = 2;
    run.oneBonusCount = 3;
    run.snowCount = 4;
    run.endTime = 1700000000;
    run.score = 12345678901ull;
    run.udid = "abc-def";
    run.dist = 412.25f;
    // The argument 42 lands in the fifth place, between the snow count and the end time. The bonus
    // in third place is oneBonusCount, the run's own, and the small counts all differ so that two
    // swapped fields would show.
    EXPECT_EQ(run.PlainRunText(42), "1,2,3,4,42,1700000000,12345678901,abc-def,412.25");
}

}  // namespace

TEST(GameStatData, SignsThePlainFieldsUnderTheEndTime) {
    engine::World world;  // no account yet: the account id reads as 0
    GameStat run;
    run.fishCount = 12;
    run.bigFishCount = 1;
    run.oneBonusCount = 3;
    run.snowCount = 30;
    run.endTime = 1766476800;
    run.score = 98765;
    run.udid = "device-1";
    run.dist = 412.5f;
    const std::string data = run.data();
    // An assertion that stops the test, because substr throws when its start lies past the end of
    // the text; 42 is the 32 leading characters plus the ten digits.
    ASSERT_GT(data.size(), 42u);
    EXPECT_EQ(data.substr(32, 10), "1766476800") << "the end time's digits sit after the first 32 characters";
    const auto read = ReadSignedRunText(data);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->endTime, run.endTime);
    // The comparison with PlainRunText ties the two methods together, while the literal after it
    // catches a change of format that both would share.
    EXPECT_EQ(read->plainText, run.PlainRunText(0));
    EXPECT_EQ(read->plainText, "12,1,3,30,0,1766476800,98765,device-1,412.5");
}
