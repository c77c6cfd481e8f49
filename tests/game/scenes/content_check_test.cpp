// The launch check of the content: the authored content passes, and each kind of broken file is named with
// its field (these used to crash the stage, run it backwards or log once a frame).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/res/resource_registry.h"
#include "game/scenes/content_check.h"
#include "game/stage/stage_theme.h"
#include "app/floebolt/headless_game.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the content, changed by `edit` (file name under content/ -> its JSON).
class ContentCopy {
public:
    // The name picks the folder, so two copies alive at once need different names. An earlier
    // folder is removed first, or files left by an interrupted run would mix with the fresh copy.
    ContentCopy(const std::string& name) : folder_(fs::temp_directory_path() / ("floebolt-content-check-" + name)) {
        fs::remove_all(folder_);
        fs::copy(FLOEBOLT_CONTENT_DIR, folder_, fs::copy_options::recursive);
    }
    ~ContentCopy() { fs::remove_all(folder_); }

    // The reading stream is a temporary that closes at the end of its statement, before the same
    // file is opened with trunc. Opening for writing any earlier would empty the file before it
    // was parsed.
    void Edit(const std::string& file, const std::function<void(json&)>& edit) {
        json document;
        std::ifstream(folder_ / file) >> document;
        edit(document);
        std::ofstream(folder_ / file, std::ios::trunc) << document.dump(1);
    }
    // Builds a game on the copy and runs the check on its world, without opening the game. The
    // data folder lies inside the copy, so the destructor removes it too.
    std::vector<std::string> Check() const {
        HeadlessOptions options;
        options.contentFolder = folder_.string();
        options.dataFolder = (folder_ / "data").string();
        HeadlessGame game(options);
        return ContentCheck::Run(game.world(), folder_);
    }
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
};

// Puts a line break after each problem, so an empty list gives an empty string. Comparing with
// that string makes a failing test print the problems themselves.
std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(ContentCheck, TheAuthoredContentIsWhole) {
    ContentCopy content("authored");
    EXPECT_EQ(Joined(content.Check()), "");
}

TEST(ContentCheck, EachBrokenFileIsNamedWithItsField) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(json&)> edit;
        const char* expected;  // a part of one problem line
    };
    // Level numbers in the messages count from 0, as the JSON index does: the edit of levels[2] is
    // reported as level 2. In the set rates nine zeros come before the 5, so index 9 is the only
    // set with any weight, and the message names set 9.
    const Case cases[] = {
        {"no-blocks", "themes/0.json", [](json& d) { d["blocks"] = json::array(); }, "0.json: \"blocks\" is empty"},
        {"no-pickups", "themes/0.json", [](json& d) { d["pickups"] = json::array(); }, "0.json: \"pickups\" has 0 templates"},
        {"still-level", "levels.json", [](json& d) { d["levels"][2]["speed"] = 0; }, "levels.json, level 2: \"speed\" is 0"},
        {"backwards-level", "levels.json", [](json& d) { d["levels"][1]["speed"] = -1.5; }, "level 1: \"speed\" is -1.5"},
        {"unknown-set", "levels.json", [](json& d) { d["levels"][3]["setRateString"] = "0,0,0,0,0,0,0,0,0,5"; },
         "levels.json, level 3: \"setRateString\" can pick set 9, which has no pattern"},
        {"missing-template", "patterns.json", [](json& d) { d["pattern"][0]["blockList"][0] = 42; },
         "block template 42 does not exist"},
        {"unreadable-theme", "themes/0.json", [](json& d) { d.erase("obstacles"); }, "0.json: the theme could not be read"},
        {"unreadable-second-theme", "themes/1.json", [](json& d) { d["pickups"] = json::array(); }, "1.json: \"pickups\" has 0"},
        {"unreadable-character", "characters/1001.json", [](json& d) { d.erase("poses"); },
         "1001.json: the character could not be read"},
    };
    // Each case starts from a fresh copy, so one broken file cannot hide or cause the problem of
    // the next. The text is searched rather than compared whole, which leaves room for further
    // lines that the same edit brings about.
    for (const Case& c : cases) {
        ContentCopy content(c.name);
        content.Edit(c.file, c.edit);
        const std::string problems = Joined(content.Check());
        EXPECT_NE(problems.find(c.expected), std::string::npos) << c.name << " gave:\n" << problems;
    }
}

}  // namespace

namespace {

// Reads in binary, so line endings arrive as they are stored. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ContentWhole, EveryLocaleHasTheSameTextKeys) {
    std::map<std::string, std::set<std::string>> keys;  // locale -> its keys, every table
    // The file name without its extension is the locale. One of them has to be "en", since the
    // lookup of the English keys throws without it.
    for (const auto& entry : fs::directory_iterator(fs::path(FLOEBOLT_CONTENT_DIR) / "strings")) {
        const json document = json::parse(ReadText(entry.path()));
        auto& mine = keys[entry.path().stem().string()];
        // The table name goes in front of the key, so the same key in two tables counts as two and
        // a text moved to another table is noticed.
        for (const auto& [table, entries] : document.at("tables").items())
            for (const auto& [key, text] : entries.items()) mine.insert(table + ": " + key);
    }
    ASSERT_GE(keys.size(), 3u);
    const auto& english = keys.at("en");
    // Compared both ways: a missing key and a leftover key are each reported by locale. English
    // also meets itself here, which passes trivially.
    for (const auto& [locale, theirs] : keys) {
        for (const std::string& key : english) EXPECT_TRUE(theirs.contains(key)) << locale << " lacks " << key;
        for (const std::string& key : theirs) EXPECT_TRUE(english.contains(key)) << locale << " has an extra " << key;
    }
}

TEST(ContentWhole, EverySoundTheGamePlaysIsInTheSoundTable) {
    std::set<std::string> table;
    std::istringstream rows(ReadText(fs::path(FLOEBOLT_CONTENT_DIR) / "tables" / "Sound.csv"));
    // The sound key is the text before the first comma. A row without a comma goes in whole,
    // because find then returns npos and substr takes everything.
    for (std::string row; std::getline(rows, row);) table.insert(row.substr(0, row.find(',')));
    // Every key the code names in a play call, and the click of the sounding buttons.
    const std::regex played(R"re((PlaySE|PlayBGM|StopLoopSE)\("([A-Za-z]+)")re");
    // The pattern sees only a key of plain letters, written as a literal right after the opening
    // bracket. A key passed in a variable or holding a digit is not found, so such a sound has to
    // be added here by hand, as Click is.
    std::set<std::string> used{"Click"};
    // The sources are looked for in the "game" folder beside the content folder, so moving either
    // one breaks the search.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(FLOEBOLT_CONTENT_DIR).parent_path() / "game")) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        // The text needs a name of its own: the regex iterator points into it and would dangle
        // over a temporary string.
        const std::string code = ReadText(entry.path());
        for (std::sregex_iterator it(code.begin(), code.end(), played), end; it != end; ++it) used.insert((*it)[2]);
    }
    // Click is there from the start, so this asks for at least 14 more keys from the sources.
    // Without it, a pattern that matched nothing would let the test pass.
    EXPECT_GE(used.size(), 15u) << "the search found the play calls";
    for (const std::string& key : used) EXPECT_TRUE(table.contains(key)) << "the sound \"" << key << "\" is not in Sound.csv";
}

TEST(ContentWhole, EveryReleasedThemeHasItsBackgroundSkyAndStage) {
    std::set<int> themes{0};  // the starting theme, then every theme the release table offers
    std::istringstream rows(ReadText(fs::path(FLOEBOLT_CONTENT_DIR) / "tables" / "ReleaseItem.csv"));
    std::string row;
    std::getline(rows, row);  // the header
    while (std::getline(rows, row)) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        // The size test comes first, because a short row has no fifth cell to read. The first cell
        // must then be a number, or stoi throws and the test fails.
        if (fields.size() > 4 && fields[4] == "0") themes.insert(std::stoi(fields[0]));
    }
    HeadlessOptions options;
    options.contentFolder = FLOEBOLT_CONTENT_DIR;
    options.dataFolder = (fs::temp_directory_path() / "floebolt-content-whole").string();
    // The game is built but not opened: the prefab names are asked of the registry in its world,
    // and no scene has to run.
    HeadlessGame game(options);
    auto& resources = game.world().Get<engine::ResourceRegistry>();
    for (const int theme : themes)
        for (const char* part : {"Background", "Sky", "Stage"})
            EXPECT_TRUE(resources.HasPrefab(StageTheme::ResourceName(theme, part))) << "theme " << theme << " lacks its " << part;
}

}  // namespace
