// The equipment: the fresh pages, ownership and seen bits with the new mark, equipping and what the hero
// wears, the stored form, the owned-item list text, and ownership that survives a round trip through the
// real server onto a second device.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/net/http_client.h"
#include "game/progression/equip_icon.h"
#include "game/progression/equip_manager.h"
#include "game/progression/flag_manager.h"
#include "game/progression/owned_item_list_text.h"
#include "tests/game/online/account_fixture.h"
#include "tests/support/server_process.h"

namespace {

// Each test gets its own AccountWorld. Tests reach the manager through equip(), and call
// game_.Relaunch() where they need to see what was really stored.
class EquipManagerTest : public ::testing::Test {
protected:
    // Instance() answers for the current world, so game_ is made current first. This matters as
    // soon as a test has a second world. Asking again on each call also avoids holding a reference
    // across Relaunch().
    EquipManager& equip() {
        game_.world().MakeCurrent();
        return EquipManager::Instance();
    }
    // Six pages of four items, as the content has them, and icons made under a root.
    void Content() {
        EquipManager& e = equip();
        // Cleared first, so that the pages pushed below are exactly indexes 0 to 5.
        e.pages.clear();
        for (int p = 0; p < EquipManager::PageCount; ++p)
            e.pages.push_back({"Page" + std::to_string(p), {0, 0}, {0.5f, 0.5f}, {"", "A", "B", "C"}, {"I0", "I1", "I2", "I3"}});
        e.pageRoot = &game_.world().CreateObject("PageRoot");
        // The lambda captures the fixture, so the manager must not call it after the test ends.
        // All three images are set because the tests read each of them through Icon().
        e.iconPrefab = [this](engine::GameObject& parent) -> EquipIcon& {
            engine::GameObject& o = game_.world().CreateObject("Icon", &parent);
            auto& icon = o.AddComponent<EquipIcon>();
            icon.lockImage = &game_.world().CreateObject("Lock", &o);
            icon.selection = &game_.world().CreateObject("Selection", &o);
            icon.newImage = &game_.world().CreateObject("New", &o);
            return icon;
        };
    }
    // The position in icons() is the item's index on the page shown. at() throws when no page has
    // been built yet, instead of reading past the end.
    const EquipIcon& Icon(int item) { return *equip().icons().at(static_cast<std::size_t>(item)); }

    AccountWorld game_;
};

TEST_F(EquipManagerTest, AFreshPlayerOwnsAndWearsItemZeroOfEveryPageWithoutANewMark) {
    for (int page = 0; page < EquipManager::PageCount; ++page) {
        EXPECT_TRUE(equip().GetFlag(page, 0));
        EXPECT_TRUE(equip().IsSeen(page, 0));
        EXPECT_FALSE(equip().GetFlag(page, 1));
        EXPECT_EQ(equip().equipped[static_cast<std::size_t>(page)], 0);
    }
    // One part per page joined by ";", each listing the owned item indexes, so six fresh pages
    // give six zeros.
    EXPECT_EQ(equip().DataForUpload(), "0;0;0;0;0;0");
}

TEST_F(EquipManagerTest, AnItemSetOwnedCarriesTheNewMarkUntilPressedAndLockedOnesDoNothing) {
    Content();
    // Index 5 lies beyond the four items of a page and is still accepted. The page's store then
    // has size 2, so its size is not an item count.
    equip().SetFlag(2, 5);
    EXPECT_EQ(equip().eqflag[2].size(), 2u);
    EXPECT_TRUE(equip().GetFlag(2, 5));
    EXPECT_FALSE(equip().IsSeen(2, 5));
    equip().SetFlag(1, 2);
    // Page 1 now shows one item of each kind: 0 owned and worn, 1 locked, 2 owned but not yet
    // seen.
    equip().SwitchPage(1);
    ASSERT_EQ(equip().icons().size(), 4u);
    EXPECT_TRUE(Icon(0).selection->activeSelf());
    EXPECT_FALSE(Icon(0).lockImage->activeSelf());
    EXPECT_TRUE(Icon(1).lockImage->activeSelf());
    EXPECT_FALSE(Icon(2).lockImage->activeSelf());
    EXPECT_TRUE(Icon(2).newImage->activeSelf());

    equip().Pressed(1);  // locked
    EXPECT_EQ(equip().equipped[1], 0);
    // One press does three things: it equips the item, moves the selection away from item 0 and
    // clears the new mark.
    equip().Pressed(2);
    EXPECT_EQ(equip().equipped[1], 2);
    EXPECT_TRUE(Icon(2).selection->activeSelf());
    EXPECT_FALSE(Icon(2).newImage->activeSelf());
    EXPECT_FALSE(Icon(0).selection->activeSelf());
    EXPECT_TRUE(equip().IsSeen(1, 2));

    // The test makes no save call before this, so ownership, the seen bit and the equipped item
    // must be stored without one.
    game_.Relaunch();
    EXPECT_EQ(equip().equipped[1], 2);
    EXPECT_TRUE(equip().IsSeen(1, 2));
    EXPECT_TRUE(equip().GetFlag(2, 5));
}

TEST_F(EquipManagerTest, TheHeroWearsTheEquippedItemOfEachPage) {
    Content();
    engine::GameObject& hat = game_.world().CreateObject("HatAnchor");
    // Anchors are indexed by page, so this one receives what page 1 wears.
    equip().anchors[1] = &hat.transform();
    equip().SetFlag(1, 3);
    // Pressed() takes only an item index and acts on the page shown, so the page has to be
    // switched first.
    equip().SwitchPage(1);
    equip().Pressed(3);
    // The children are looked at one frame after each press, so that a change made during the step
    // is counted.
    game_.world().Step();
    ASSERT_EQ(hat.children().size(), 1u);
    equip().Pressed(0);  // item 0 wears nothing
    game_.world().Step();
    EXPECT_TRUE(hat.children().empty());
}

TEST_F(EquipManagerTest, AStoredFormWithoutSixPagesResetsOwnership) {
    equip().SetFlag(0, 3);
    // Two parts where six are expected. The whole value is refused: item 3, owned before, is lost,
    // and each page starts again with item 0.
    game_.prefs().SetString(EquipManager::kFlagKey, "Aw==,Aw==");
    game_.prefs().Save();
    game_.Relaunch();
    EXPECT_FALSE(equip().GetFlag(0, 3));
    EXPECT_TRUE(equip().GetFlag(0, 0));
}

TEST_F(EquipManagerTest, MergingOnlyAddsOwnershipAndReadsWhatItCan) {
    // The first part is page 0 and the second page 1. Merged items arrive unseen, so they carry
    // the new mark.
    equip().MergeData("0,3;0");
    EXPECT_TRUE(equip().GetFlag(0, 3));
    EXPECT_FALSE(equip().IsSeen(0, 3));
    equip().MergeData("1,2,3");  // no ";": nothing
    EXPECT_FALSE(equip().GetFlag(0, 1));
    // Two empty parts come first, so the list belongs to page 2, where only 4 is taken. The 7
    // stands in the ninth part and is dropped.
    equip().MergeData(";;x,4,-1,99999,256;;;;;;7");  // what does not read is skipped, parts past six ignored
    EXPECT_TRUE(equip().GetFlag(2, 4));
    // Shows that 256 was skipped and not clamped to the index below it.
    EXPECT_FALSE(equip().GetFlag(2, 255));
    EXPECT_EQ(equip().DataForUpload(), "0,3;0;0,4;0;0;0");
    equip().MergeData(";;;;;");
    EXPECT_TRUE(equip().GetFlag(0, 3)) << "nothing is ever taken away";
}

TEST(OwnedItemListTextTest, FormatsPagesInOrderAndReadsThemBack) {
    // Pages 1 to 4 stay empty but keep their separators, which is why five ";" stand between "3"
    // and "1".
    OwnedItemListText::Pages pages;
    pages[0] = {0, 3};
    pages[5] = {1};
    EXPECT_EQ(OwnedItemListText::Format(pages), "0,3;;;;;1");
    EXPECT_EQ(OwnedItemListText::Parse("0,3;;;;;1"), pages);
    // A text without any ";" gives six empty pages, not a page 0 with two items.
    EXPECT_EQ(OwnedItemListText::Parse("0,3"), OwnedItemListText::Pages{});
}

TEST_F(EquipManagerTest, FlagsAndOwnershipSurviveARoundTripThroughTheServerOntoASecondDevice) {
    test_support::ServerProcess server;
    game_.ConnectTo(server.root());
    game_.account().Restart(false, 0);
    // The session key must have arrived before anything is uploaded for this account.
    ASSERT_TRUE(game_.StepUntil([&] { return !game_.account().sekey.empty(); }));
    game_.world().MakeCurrent();
    FlagManager& flags = FlagManager::Instance();
    flags.SetFlag(1001, 2, true);
    flags.UploadData();
    flags.UploadData();  // one upload at a time
    EXPECT_TRUE(flags.isUploading());
    flags.SetFlag(1, 2, true);  // set while the list travels
    ASSERT_TRUE(game_.StepUntil([&] { return !flags.isUploading(); }));
    EXPECT_TRUE(flags.needUploadData) << "the flag set meanwhile is not on the server yet";
    flags.UploadData();
    // The second upload carries flag 1, which was set after the first list had left.
    ASSERT_TRUE(game_.StepUntil([&] { return !flags.isUploading(); }));
    EXPECT_FALSE(flags.needUploadData);
    flags.UploadData();  // nothing changed since: nothing is sent
    EXPECT_FALSE(flags.isUploading());
    equip().SetFlag(3, 2);
    equip().SetFlag(5, 1);
    auto inFlight = [this] { return game_.world().Get<engine::HttpClient>().inFlight(); };
    equip().Hide();  // closing the screen sends the owned items
    EXPECT_EQ(inFlight(), 1u);
    ASSERT_TRUE(game_.StepUntil([&] { return inFlight() == 0; }));
    equip().Hide();  // the same list again is not sent
    EXPECT_EQ(inFlight(), 0u);

    // The second device logs into the account: the login's save record brings the flags and the equipment.
    AccountWorld second;
    second.ConnectTo(server.root());
    // Taking over the session key makes this the same account on another device.
    second.account().sekey = game_.account().sekey;
    // From here Instance() means the second device. Calling equip() now would switch back to
    // game_, so the two references are taken once and used directly.
    second.world().MakeCurrent();
    EquipManager& otherEquip = EquipManager::Instance();
    FlagManager& otherFlags = FlagManager::Instance();
    EXPECT_FALSE(otherEquip.GetFlag(3, 2));
    second.save().Load("7;0;0;0;0;0;0;0;0;0;0");
    // Both conditions are awaited together, so the test does not depend on which of the two
    // arrives first.
    ASSERT_TRUE(second.StepUntil([&] { return otherEquip.GetFlag(3, 2) && otherFlags.GetFlag(1001) == 2; }));
    EXPECT_TRUE(otherEquip.GetFlag(5, 1));
    EXPECT_FALSE(otherEquip.IsSeen(3, 2)) << "new on this device too";
    EXPECT_FALSE(otherFlags.needUploadData) << "flags from the server are not sent back";
    // Flag 1 went up only with the second upload, so finding it here proves that upload arrived.
    EXPECT_EQ(otherFlags.GetFlag(1), 2);
    EXPECT_EQ(otherFlags.flagVersion, 2);
    // second is destroyed first at the end of the scope, so game_ is made current again before
    // that.
    game_.world().MakeCurrent();
}

}  // namespace
