// Remote settings: typed reads with defaults, and the built-in "General" table.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_object.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/tarn_setting.h"
#include "game/online/version_controller.h"
#include "online_fixture.h"

namespace {

using TarnCore::Common::TarnSetting;
using TarnCore::Common::VersionController;

class TarnSettingTest : public ::testing::Test {
protected:
    // Puts the given table into the cache in the form a delivery leaves there, enciphered with the
    // table name as key. LoadData is called explicitly because an instance that already exists
    // would keep the values it read before.
    TarnSetting& WithGeneral(std::string_view plain) {
        const auto path = VersionController::getPath("General");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << TarnCore::Common::CommonEncryptTool::Encode(plain, "General");
        TarnSetting& settings = TarnSetting::Instance();
        settings.LoadData();
        return settings;
    }
    OnlineWorld online_;
};

TEST_F(TarnSettingTest, TypedGetsReadTheValueOrFallBackToTheDefault) {
    // The first row is a header. Further on, a value ends at the next comma, a row without a comma
    // sets nothing, and the last of two equal keys wins.
    const TarnSetting& s = WithGeneral(
        "key,value\n"
        "i,42\nneg,-7\nblank, 8 \nbadint,4x\nbig,99999999999\n"
        "f,2.5\nfint,3\nbadf,two\n"
        "t1,true\nt2,TRUE\nt3,True\nno,yes\nfalse,false\n"
        "Share_EN,Add me! {link},dropped,more\n"
        "nocomma\n"
        "dup,1\ndup,2\n"
        "empty,\n");
    EXPECT_EQ(s.Get("i", 0), 42);
    EXPECT_EQ(s.Get("neg", 0), -7);
    EXPECT_EQ(s.Get("blank", 0), 8);
    // A number must be readable as a whole: "4x" is not taken as 4, and 99999999999, too large for
    // an int, is not clamped. Both give the default 5.
    EXPECT_EQ(s.Get("badint", 5), 5);
    EXPECT_EQ(s.Get("big", 5), 5);
    EXPECT_EQ(s.Get("missing", 11), 11);
    EXPECT_FLOAT_EQ(s.Get("f", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(s.Get("fint", 0.0f), 3.0f);
    EXPECT_FLOAT_EQ(s.Get("badf", 1.5f), 1.5f);
    for (const char* key : {"t1", "t2", "t3"}) EXPECT_TRUE(s.Get(key, false)) << key;
    // A present value other than true reads as false whatever the default says; the default counts
    // only when the key is missing.
    EXPECT_FALSE(s.Get("no", true));
    EXPECT_FALSE(s.Get("false", true));
    EXPECT_TRUE(s.Get("missing", true));
    EXPECT_EQ(s.Get("Share_EN", "x"), "Add me! {link}");
    EXPECT_EQ(s.Get("nocomma", "def"), "def");
    EXPECT_EQ(s.Get("dup", 0), 2);
    // An empty value is still a value, so the default is not used.
    EXPECT_EQ(s.Get("empty", "def"), "");
    EXPECT_EQ(s.Get("missing", std::string("text")), "text");
}

TEST_F(TarnSettingTest, TheBuiltInGeneralHoldsEveryRemoteSettingAtItsDefault) {
    TarnSetting& s = TarnSetting::Instance();
    const std::pair<const char*, int> ints[] = {
        {"defaultLife", 3}, {"recoverLifeByWait", 30}, {"recoverLifeByVideo", 30}, {"recoverLifeByFree", 3},
        {"defaultWaitTime", 60}, {"remindName_FirstWait", 3}, {"remindName_Times", 2}, {"remindName_RepeatWait", 3},
        {"remindPassword_FirstWait", 9}, {"remindPassword_Times", 2}, {"remindPassword_RepeatWait", 3},
        {"Friend_BonusMaxCount", 5}, {"Friend_BonusVideo", 2}, {"Friend_BonusWait", 1}, {"Friend_Update_Duration", 15},
        {"Tap_Reward_Wait", 2}, {"Interstitial_Show_Round", 5}, {"Test_Ads", 0},
    };
    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(s.settings.contains(key)) << key;
        // No entry in the list is -100, so a key missing from the table cannot pass by way of the
        // default.
        EXPECT_EQ(s.Get(key, -100), value) << key;
    }
    EXPECT_EQ(s.Get("Share_SC", ""), "加我! {link}");
    EXPECT_EQ(s.Get("Share_TC", ""), "加我! {link}");
    EXPECT_EQ(s.Get("Share_EN", ""), "Add me! {link}");
    EXPECT_FALSE(s.Get("Hide_Friend_Photo", true));
    const GameSettings& game = GameSettings::Instance();
    EXPECT_EQ(s.Get("website", ""), game.GetText("website"));
    EXPECT_EQ(s.Get("Applink_ios", ""), game.GetText("applinkIos"));
    EXPECT_EQ(s.Get("Applink_android", ""), game.GetText("applinkAndroid"));
}

TEST_F(TarnSettingTest, ASecondInstanceDestroysItselfAndTheFirstSurvivesSceneLoads) {
    engine::World& world = online_.world();
    // LoadScene needs a scene to go to; an empty one is enough to show what outlives the change.
    world.RegisterScene(0, [](engine::World&) {});
    TarnSetting& first = TarnSetting::Instance();
    engine::GameObject& other = world.CreateObject("Other");
    other.AddComponent<TarnSetting>();
    // The handle is kept because the object is gone after the step, when the reference could no
    // longer be used.
    const engine::ObjectHandle second = other.handle();
    world.Step();
    EXPECT_EQ(second.Get(), nullptr);
    world.LoadScene(0);
    world.Step();
    EXPECT_EQ(&TarnSetting::Instance(), &first);
    EXPECT_TRUE(first.gameObject().alive());
}

}  // namespace
