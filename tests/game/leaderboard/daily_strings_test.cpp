// The daily run's texts as shipped: every key its screens and its result line use is in every language's
// table, with the same named arguments as the English entry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/leaderboard/daily_manager.h"
#include "game/leaderboard/daily_ui.h"

namespace {

using TarnCore::Leaderboard::DailyManager;
using TarnCore::Leaderboard::DailyUI;

// A file that is missing or unreadable, or lacks the table, throws here, so the test fails instead
// of checking an empty table.
nlohmann::json Table(const std::string& locale) {
    std::ifstream in(std::string(FLOEBOLT_CONTENT_DIR) + "/strings/" + locale + ".json");
    return nlohmann::json::parse(in).at("tables").at("Default String");
}

// A set, so a translation may reorder or repeat its arguments. Only lower-case names count: {rank}
// is found, {0} is not.
std::set<std::string> Arguments(const std::string& text) {
    std::set<std::string> names;
    const std::regex argument("\\{([a-z]+)\\}");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), argument); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

TEST(DailyStrings, EveryKeyIsInEveryLanguageWithTheSameArguments) {
    std::vector<std::string> keys = {"Daily Button", "Daily Title", "Daily Board Title", "Daily Play", "Daily Rules",
                                     DailyUI::kTimeLeftKey, DailyUI::kDayOverKey, DailyUI::kGhostKey, DailyUI::kNoGhostKey,
                                     std::string(DailyManager::kRankKey), std::string(DailyManager::kNotAboveKey),
                                     std::string(DailyManager::kCheckingKey), std::string(DailyManager::kUnreadableKey),
                                     "lb/daily -1"};
    // Adds the keys of the refusals -1 to -6, formed from the route and the code as the result
    // line forms them.
    for (const char* code : {"-1", "-2", "-3", "-4", "-5", "-6"}) keys.push_back(std::string(DailyManager::kRankRoute) + code);
    const nlohmann::json english = Table("en");
    for (const char* locale : {"en", "zh-Hans", "zh-Hant"}) {
        const nlohmann::json table = Table(locale);
        for (const std::string& key : keys) {
            // Must stop the test here, as at() below would throw on a missing key.
            ASSERT_TRUE(table.contains(key)) << locale << ": " << key;
            EXPECT_FALSE(table.at(key).get<std::string>().empty()) << locale << ": " << key;
            EXPECT_EQ(Arguments(table.at(key).get<std::string>()), Arguments(english.at(key).get<std::string>()))
                << locale << ": " << key;
        }
    }
    // The loop only compares languages with English, so an argument dropped from all three would
    // pass it; these two lines pin the English side.
    EXPECT_EQ(Arguments(english.at(DailyManager::kRankKey)), (std::set<std::string>{"rank", "players"}));
    EXPECT_EQ(Arguments(english.at(DailyUI::kGhostKey)), (std::set<std::string>{"name", "score"}));
}

}  // namespace
