/*
 * Checks how a key and its parameters become the text of a label, and how the language facts
 * follow from the selected locale. The fixture fills the string database of the world's
 * localisation service and puts the manager in the same world, so both work on the same tables. A
 * test selects a locale, calls the manager directly or through its core instance, and reads the
 * result; after a change of locale the world must step before the facts are read.
 */
#include "game/localisation/localization_manager.h"

#include <gtest/gtest.h>

#include "engine/strings/localization_service.h"
#include "engine/ui/text.h"

namespace {

// The initialisers of db and manager use world, so world has to stay the first member.
struct LocalizationFixture : ::testing::Test {
    engine::World world;
    engine::StringDatabase& db = world.AddService<engine::LocalizationService>().database();
    LocalizationManager& manager = world.CreateObject("Localization").AddComponent<LocalizationManager>();

    void SetUp() override {
        db.AddLocale({"en", "English (en)"});
        db.AddLocale({"zh-Hans", "Chinese (Simplified) (zh-Hans)"});
        db.AddLocale({"zh-Hant", "Chinese (Traditional) (zh-Hant)"});
        db.AddLocale({"xx", "Pseudo Traditional"});
        db.SetEntry("en", "Default String", "Run Distance", "{dist} km");
        db.SetEntry("zh-Hans", "Default String", "Run Distance", "{dist} 公里");
    }
};

TEST_F(LocalizationFixture, LookupsGoThroughTheCoreInstanceToTheGame) {
    db.SelectLocale("en");
    auto& label = world.CreateObject("label").AddComponent<engine::Text>();
    label.text = "before";
    // Parameters are read in pairs of name and value: "dist" takes "1.23", and the last name,
    // which has no value, is ignored.
    const std::vector<std::string> param = {"dist", "1.23", "dangling"};
    TarnCore::Common::LocalizationManagerCore::Instance().UpdateString(&label, "Run Distance", param);
    EXPECT_EQ(label.text, "1.23 km");
    EXPECT_EQ(TarnCore::Common::LocalizationManagerCore::Instance().GetStringNonAsync("Run Distance"), "{dist} km");
}

TEST_F(LocalizationFixture, MissingEntriesAndNonLabelsChangeNothing) {
    db.SelectLocale("en");
    auto& label = world.CreateObject("label").AddComponent<engine::Text>();
    label.text = "kept";
    manager.UpdateString(&label, "No Such Key", {});
    EXPECT_EQ(label.text, "kept");
    manager.UpdateString(&manager, "Run Distance", {});  // not a text label
    manager.UpdateString(nullptr, "Run Distance", {});
    EXPECT_EQ(manager.GetStringNonAsync("No Such Key"), "");
}

TEST_F(LocalizationFixture, LanguageKeyFromLocaleNames) {
    EXPECT_TRUE(manager.IsChinese()) << "before a locale is selected";
    EXPECT_EQ(manager.LanguageKey(), 0);
    struct Case { const char* code; bool chinese; int key; };
    // The "xx" case separates the two facts: its name holds "Traditional" but not "Chinese", so
    // the key is 2 although IsChinese is false.
    for (const Case& c : {Case{"zh-Hant", true, 2}, Case{"zh-Hans", true, 1}, Case{"en", false, 0}, Case{"xx", false, 2}}) {
        db.SelectLocale(c.code);
        world.Step();  // facts are recomputed at most once a frame
        EXPECT_EQ(manager.IsChinese(), c.chinese) << c.code;
        EXPECT_EQ(manager.LanguageKey(), c.key) << c.code;
    }
}

}  // namespace
