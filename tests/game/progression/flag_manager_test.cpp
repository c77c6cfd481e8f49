// The unlock flags and the release table: merges only raise values and never ask for an upload, local
// changes do, the stored list survives a relaunch, the server's replies, and the next owned item the title
// offers.
#include <gtest/gtest.h>

#include "game/progression/flag_list_text.h"
#include "game/progression/flag_manager.h"
#include "game/progression/item_release_manager.h"
#include "tests/game/online/account_fixture.h"

namespace {

// Each test works on its own AccountWorld, and checks both the live manager and what it wrote to
// the prefs.
class FlagManagerTest : public ::testing::Test {
protected:
    // The world is made current before the lookup, and the manager is fetched anew on each call,
    // so the same expression also works after Relaunch().
    FlagManager& flags() {
        game_.world().MakeCurrent();
        return FlagManager::Instance();
    }
    engine::Prefs& prefs() { return game_.prefs(); }

    AccountWorld game_;
};

TEST(FlagListTextTest, ParsesUpToTheFirstShortEntryAndSkipsEntriesThatDoNotRead) {
    using FlagListText::Entry;
    struct Case {
        const char* text;
        std::vector<Entry> entries;
    };
    // Two rules meet here. An entry shorter than 3 characters ends the walk, while a longer one
    // that is not two numbers is only skipped: "123" has no comma and "5,5,5" has one too many,
    // yet "3,-1" behind them is still read. Negative values are accepted.
    const Case cases[] = {
        {"", {}},
        {"1,2", {{1, 2}}},
        {"0,2;1001,1;9000,2", {{0, 2}, {1001, 1}, {9000, 2}}},
        {"0,2;;1001,1", {{0, 2}}},          // an empty entry ends the walk
        {"0,2;1,;1001,1", {{0, 2}}},        // so does one shorter than 3 characters
        {"0,2;x,1;1001,1", {{0, 2}, {1001, 1}}},  // one that does not read is skipped
        {"0,2;123;5,5,5;3,-1", {{0, 2}, {3, -1}}},
        {"99999999999,1;4,1", {{4, 1}}},     // beyond 32 bits does not read
        {"0,2;", {{0, 2}}},
    };
    for (const Case& c : cases) EXPECT_EQ(FlagListText::Parse(c.text), c.entries) << c.text;
    EXPECT_EQ(FlagListText::Format({{0, 2}, {1001, 1}}), "0,2;1001,1");
    // An empty list becomes an empty text, which Parse reads back as no entries.
    EXPECT_EQ(FlagListText::Format({}), "");
}

TEST_F(FlagManagerTest, AMergeKeepsTheLargerValueAndNeverAsksForAnUpload) {
    // With false as the last argument the value is set without marking the list for upload, so the
    // later check of needUploadData sees only what the merges do.
    flags().SetFlag(1001, 1, false);
    // A reply is the version on the first line and the flag list on the second.
    flags().HandleData("4\n1001,2;1,1");
    EXPECT_EQ(flags().GetFlag(1001), 2);
    EXPECT_EQ(flags().GetFlag(1), 1);
    // Both values are lower than the ones held, so neither changes, but the version still moves on
    // to 5.
    flags().HandleData("5\n1001,1;1,0");
    EXPECT_EQ(flags().GetFlag(1001), 2);
    EXPECT_EQ(flags().GetFlag(1), 1);
    EXPECT_FALSE(flags().needUploadData);
    EXPECT_EQ(flags().flagVersion, 5);
    EXPECT_EQ(prefs().GetString(FlagManager::kFlagsKey), "1001,2;1,1");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs().GetInt(FlagManager::kNeedUploadKey, -1), 0);
}

TEST_F(FlagManagerTest, ALocalChangeIsMarkedForUploadAndStoredLast) {
    flags().SetFlag(1001, 2, false);
    // A flag that was never set reads as 0.
    EXPECT_EQ(flags().GetFlag(3), 0);
    flags().SetFlag(3, 1, true);
    EXPECT_TRUE(flags().needUploadData);
    EXPECT_EQ(prefs().GetInt(FlagManager::kNeedUploadKey), 1);
    // Entries keep the order in which they were first set and are not sorted by number, so 1001
    // stands before 3.
    EXPECT_EQ(prefs().GetString(FlagManager::kFlagsKey), "1001,2;3,1");
}

TEST_F(FlagManagerTest, TheListTheVersionAndTheUploadMarkSurviveARelaunch) {
    flags().SetFlag(1, 2, true);
    // The server's list does not contain flag 1. The merge must neither drop that flag nor clear
    // the upload mark, because the server still lacks it.
    flags().HandleData("7\n1001,2");
    game_.Relaunch();
    EXPECT_EQ(flags().GetFlag(1), 2);
    EXPECT_EQ(flags().GetFlag(1001), 2);
    EXPECT_EQ(flags().flagVersion, 7);
    EXPECT_TRUE(flags().needUploadData);
}

TEST_F(FlagManagerTest, ErrorRepliesAndUnreadableVersionsChangeNothingAndAVersionAloneOnlyTheVersion) {
    flags().HandleData("3\n1,2");
    // The first two are bare negative codes and the third is empty. In the last two the version is
    // not a whole number, so the readable list behind it is ignored as well.
    for (const char* reply : {"-1", "-400", "", "x\n1001,2", "3.5\n1001,2"}) {
        flags().HandleData(reply);
        EXPECT_EQ(flags().flagVersion, 3) << reply;
        EXPECT_EQ(flags().GetFlag(1001), 0) << reply;
    }
    // Without a second line only the version is taken, and the flags held so far stay.
    flags().HandleData("9");
    EXPECT_EQ(flags().flagVersion, 9);
    EXPECT_EQ(flags().GetFlag(1), 2);
}

TEST_F(FlagManagerTest, ResetForgetsEverything) {
    flags().SetFlag(1, 2, true);
    flags().HandleData("3\n1001,2");
    flags().Reset();
    EXPECT_TRUE(flags().flags.empty());
    EXPECT_FALSE(flags().needUploadData);
    EXPECT_EQ(flags().flagVersion, 0);
    // The default "x" would come back if the key were missing, so this checks that an empty list
    // was stored.
    EXPECT_EQ(prefs().GetString(FlagManager::kFlagsKey, "x"), "");
}

TEST(ItemReleaseInfoTest, ReadsTheSixFieldsAndRefusesLinesThatDoNotRead) {
    // The link is the last field and takes the rest of the line, so the comma inside it does not
    // split it.
    const auto info = ItemReleaseInfo::FromLine("1002,0,2027,3,1,https://example.test/a,b");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->index, 1002);
    EXPECT_FALSE(info->isReleased);
    EXPECT_EQ(info->releaseYear, 2027);
    EXPECT_EQ(info->releaseMonth, 3);
    EXPECT_EQ(info->itemType, ReleaseItemType::Character);
    EXPECT_EQ(info->link, "https://example.test/a,b");
    // Any such non-zero number counts as released, here 2, and the link may be empty.
    EXPECT_TRUE(ItemReleaseInfo::FromLine("1,2,2024,12,0,")->isReleased);
    // In order: an empty line, too few fields, month 13, month 0, an unknown item type and an
    // index that is not a number.
    for (const char* bad : {"", "1,1,2024,1", "1,1,2024,13,0,x", "1,1,2024,0,0,x", "1,1,2024,1,2,x", "a,1,2024,1,0,x"})
        EXPECT_FALSE(ItemReleaseInfo::FromLine(bad)) << bad;
}

TEST_F(FlagManagerTest, TheBuiltInReleaseTableListsTheStartingItemsFirst) {
    game_.world().MakeCurrent();
    const ItemReleaseManager& releases = ItemReleaseManager::Instance();
    // These are ASSERTs because the pointer is dereferenced below, and a null one would end the
    // whole test program.
    ASSERT_NE(releases.GetInfo(0), nullptr);
    ASSERT_NE(releases.GetInfo(1001), nullptr);
    EXPECT_EQ(releases.GetInfo(1001)->itemType, ReleaseItemType::Character);
    EXPECT_EQ(releases.GetInfo(4242), nullptr);
    const auto themes = releases.GetInfos(ReleaseItemType::Theme);
    ASSERT_GE(themes.size(), 2u);
    EXPECT_EQ(themes[0].index, 0);
}

TEST_F(FlagManagerTest, TheNextItemIsTheFirstReleasedAndOwnedOneAfterTheCurrent) {
    game_.world().MakeCurrent();
    ItemReleaseManager& releases = ItemReleaseManager::Instance();
    // Replaces the built-in table. The order of this list is the order NextOwned walks; 1002 is
    // not released, and the last entry is a theme, which a search for characters must pass over.
    releases.infos = {*ItemReleaseInfo::FromLine("1000,1,2023,1,1,"), *ItemReleaseInfo::FromLine("1001,1,2024,1,1,"),
                      *ItemReleaseInfo::FromLine("1002,0,2027,3,1,"), *ItemReleaseInfo::FromLine("1003,1,2024,5,1,"),
                      *ItemReleaseInfo::FromLine("1,1,2024,1,0,")};
    // The last argument is the starting character. It counts as owned although no flag is ever set
    // for it here.
    auto next = [&](int current) { return releases.NextOwned(ReleaseItemType::Character, current, FlagManager::Character); };
    EXPECT_EQ(next(1000), 1000);  // nothing else owned
    flags().SetFlag(1001, 1, true);
    EXPECT_EQ(next(1000), 1000);  // earned, not unlocked
    flags().SetFlag(1002, 2, true);
    flags().SetFlag(1003, 2, true);
    EXPECT_EQ(next(1000), 1003);  // 1002 is not released yet
    EXPECT_EQ(next(1003), 1000);  // round to the starting character
    // Raising 1001 from 1 to 2 turns it from earned into unlocked, so it now comes before 1003.
    flags().SetFlag(1001, 2, true);
    EXPECT_EQ(next(1000), 1001);
    EXPECT_EQ(next(1001), 1003);
    EXPECT_EQ(next(4242), 1001);  // unknown current: the list in its order, from its second entry
}

}  // namespace
