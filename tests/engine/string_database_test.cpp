/*
 * Checks how translated texts are loaded, chosen and filled in. LoadJson() adds one locale with
 * its tables per document, SelectLocale() picks one of the loaded locales, and Get() then looks up
 * a table and key, falls back to English and puts named arguments into the text. Matching a system
 * locale name and filling arguments are static functions, so they are tested without selecting a
 * locale.
 */
#include "engine/strings/string_database.h"

#include <gtest/gtest.h>

namespace {

// Only English is left out of the two Chinese documents on purpose, so that asking for it there
// has to fall back.
const char* const kEnglish = R"json({"locale": {"code": "en", "name": "English (en)"},
    "tables": {"Default String": {"Run Distance": "Distance {dist} km", "Only English": "hello"}}})json";
const char* const kSimplified = R"json({"locale": {"code": "zh-Hans", "name": "Chinese (Simplified) (zh-Hans)"},
    "tables": {"Default String": {"Run Distance": "距离 {dist} 公里"}}})json";
const char* const kTraditional = R"json({"locale": {"code": "zh-Hant", "name": "Chinese (Traditional) (zh-Hant)"},
    "tables": {"Default String": {"Run Distance": "距離 {dist} 公里"}}})json";

engine::StringDatabase ThreeLocales() {
    engine::StringDatabase db;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    for (const char* file : {kEnglish, kSimplified, kTraditional}) EXPECT_TRUE(db.LoadJson(file));
    return db;
}

TEST(StringDatabase, SystemLocaleNamesMapOntoKnownLocales) {
    const auto db = ThreeLocales();
    struct Case { const char* system; const char* code; };
    // For Chinese the region decides the script: CN and SG give zh-Hans, TW and HK give zh-Hant.
    // The encoding after the dot is ignored, and both _ and - part the name. A region without its
    // own locale falls back to the language, as en_GB does to en, and an unknown language gives an
    // empty code.
    for (const Case& c : {Case{"zh_CN.UTF-8", "zh-Hans"}, Case{"zh_TW.UTF-8", "zh-Hant"}, Case{"zh-HK", "zh-Hant"},
                          Case{"zh-Hant", "zh-Hant"}, Case{"zh_SG", "zh-Hans"}, Case{"en_GB.UTF-8", "en"},
                          Case{"C", ""}, Case{"fr_FR", ""}}) {
        EXPECT_EQ(engine::StringDatabase::MatchLocaleCode(c.system, db.locales()), c.code) << c.system;
    }
}

TEST(StringDatabase, NamedArgumentsFillTheSelectedLocalesEntry) {
    auto db = ThreeLocales();
    // Loading alone selects nothing.
    EXPECT_EQ(db.selectedLocale(), nullptr);
    ASSERT_TRUE(db.SelectLocale("zh-Hant"));
    EXPECT_EQ(db.Get("Default String", "Run Distance", {{"dist", "1.25"}}), "距離 1.25 公里");
    EXPECT_EQ(db.Get("Default String", "Only English"), "hello") << "missing entries fall back to English";
    EXPECT_EQ(db.Get("Default String", "Nowhere"), std::nullopt);
    EXPECT_EQ(db.Get("Other Table", "Run Distance"), std::nullopt);
}

TEST(StringDatabase, ArgumentEdgeCases) {
    using engine::StringDatabase;
    EXPECT_EQ(StringDatabase::FillArguments("{a}{b}{a}", {{"a", "1"}, {"b", "2"}}), "121");
    EXPECT_EQ(StringDatabase::FillArguments("{missing} stays", {}), "{missing} stays");
    // Doubled braces stand for one literal brace, so {{a}} becomes {a} without a lookup, and a
    // brace that is never closed stays as it is.
    EXPECT_EQ(StringDatabase::FillArguments("{{a}} {a", {{"a", "x"}}), "{a} {a");
    EXPECT_EQ(StringDatabase::FillArguments("{a}", {{"a", "{b}"}, {"b", "no"}}), "{b}") << "values are not re-expanded";
}

TEST(StringDatabase, BrokenFilesAreRefusedAndOthersStillLoad) {
    engine::StringDatabase db;
    EXPECT_FALSE(db.LoadJson("{not json"));
    const char* noLocale = R"json({"tables": {}})json";
    EXPECT_FALSE(db.LoadJson(noLocale));
    // The number under n is skipped alone: the document still loads and its text entry k stays
    // usable.
    const char* mixed = R"json({"locale": {"code": "en"}, "tables": {"T": {"k": "v", "n": 5}}})json";
    EXPECT_TRUE(db.LoadJson(mixed));
    db.SelectLocale("en");
    EXPECT_EQ(db.Get("T", "k"), "v");
    EXPECT_EQ(db.Get("T", "n"), std::nullopt);
}

}  // namespace
