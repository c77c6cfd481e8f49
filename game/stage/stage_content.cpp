/*
 * Turns the two JSON tables into levels, patterns and pickup rows, then judges whether they fit
 * together. Loading is strict about form: ReadJson, ListOf and Field report a failure as a
 * ContentError that names the place, and the first one ends the load. Check works on finished
 * content and collects its findings in a list instead of stopping at the first. It visits the
 * levels before the patterns, because the sets that level 0 can pick decide which patterns must be
 * free of holes and obstacles.
 */
#include "game/stage/stage_content.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using nlohmann::json;

// Parse errors are rethrown as ContentError with the path in front, so a caller has one exception
// type to catch for both a missing and a malformed file.
json ReadJson(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ContentError(path + ": cannot be read");
    try {
        return json::parse(file);
    } catch (const json::exception& bad) {
        throw ContentError(path + ": " + bad.what());
    }
}

// A missing name and a wrong type get separate messages. contains is false for an entry that is
// not an object, so such an entry is reported as lacking the field.
template <class T>
T Field(const json& entry, const char* name, const std::string& where) {
    if (!entry.contains(name)) throw ContentError(where + ": \"" + name + "\" is missing");
    try {
        return entry.at(name).get<T>();
    } catch (const json::exception&) {
        throw ContentError(where + ": \"" + name + "\" has the wrong type");
    }
}

// Only absence gives def; a field that is present with the wrong type, null included, still throws
// through Field.
template <class T>
T OptionalField(const json& entry, const char* name, const std::string& where, T def) {
    return entry.contains(name) ? Field<T>(entry, name, where) : def;
}

// Returns a reference into document, so the caller must keep the document alive while it walks the
// list.
const json& ListOf(const json& document, const char* name, const std::string& path) {
    if (!document.is_object() || !document.contains(name) || !document.at(name).is_array())
        throw ContentError(path + ": the list \"" + name + "\" is missing");
    return document.at(name);
}

// %g drops trailing zeros: a speed of -0.5 reads "-0.5", where std::to_string would give
// "-0.500000".
std::string ShortNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string Describe(std::size_t index, const StagePattern& p) {
    return "patterns.json, pattern " + std::to_string(index) + " (set " + std::to_string(p.setIndex) + ")";
}

}  // namespace

std::vector<LevelPattern> StageContent::LoadLevels(const std::string& path) {
    const json document = ReadJson(path);
    std::vector<LevelPattern> levels;
    for (const json& entry : ListOf(document, "levels", path)) {
        // An entry is appended only after its fields are read, so the size so far is its index,
        // counted from 0.
        const std::string where = path + ", level " + std::to_string(levels.size());
        LevelPattern level;
        level.second = Field<int>(entry, "second", where);
        level.speed = Field<float>(entry, "speed", where);
        level.isShowLevelUp = OptionalField<bool>(entry, "isShowLevelUp", where, false);
        level.setRateString = Field<std::string>(entry, "setRateString", where);
        levels.push_back(std::move(level));
    }
    if (levels.empty()) throw ContentError(path + ": the level table is empty");
    return levels;
}

// Replaces both vectors rather than adding to them. A file that cannot be read or parsed throws
// before either is touched; a bad row or pattern throws later and leaves the lists cleared or
// partly filled.
void StageContent::LoadPatterns(const std::string& path, std::vector<StagePattern>& pattern,
                                std::vector<FishPattern>& fishSet) {
    const json document = ReadJson(path);
    fishSet.clear();
    for (const json& row : ListOf(document, "fishSet", path)) {
        // Pickup rows are numbered from 1, the way fishList refers to them, while levels and
        // patterns count from 0.
        const std::string where = path + ", pickup row " + std::to_string(fishSet.size() + 1);
        std::vector<int> heights;
        try {
            heights = row.get<std::vector<int>>();
        } catch (const json::exception&) {
            throw ContentError(where + ": a row is a list of three heights");
        }
        if (heights.size() != 3) throw ContentError(where + ": a row is a list of three heights");
        fishSet.push_back({heights[0], heights[1], heights[2]});
    }
    pattern.clear();
    for (const json& entry : ListOf(document, "pattern", path)) {
        const std::string where = path + ", pattern " + std::to_string(pattern.size());
        StagePattern p;
        p.setIndex = Field<int>(entry, "setIndex", where);
        p.blockList = Field<std::vector<int>>(entry, "blockList", where);
        p.obstacleList = OptionalField<std::vector<int>>(entry, "obstacleList", where, {});
        p.fishList = OptionalField<std::vector<int>>(entry, "fishList", where, {});
        pattern.push_back(std::move(p));
    }
}

StageContent StageContent::Load(const std::string& contentFolder) {
    StageContent content;
    content.levels = LoadLevels(contentFolder + "/levels.json");
    LoadPatterns(contentFolder + "/patterns.json", content.pattern, content.fishSet);
    return content;
}

std::vector<std::string> StageContent::Check(int blockTemplateCount, int obstacleTemplateCount,
                                             std::span<const int> holeTemplates) const {
    std::vector<std::string> problems;
    if (levels.empty()) problems.push_back("levels.json: the level table is empty");

    std::set<int> titleSets;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        // A copy, because Check is const and ParseRates works out the weights inside the level.
        LevelPattern level = levels[l];
        level.ParseRates();
        const std::string where = "levels.json, level " + std::to_string(l);
        if (level.speed <= 0)
            problems.push_back(where + ": \"speed\" is " + ShortNumber(level.speed) +
                               "; a level must move forward (above 0)");
        for (int s = 0; s < LevelPattern::kSetCount; ++s) {
            // A set without weight cannot be drawn, so it needs no pattern.
            if (level.setRates[static_cast<std::size_t>(s)] <= 0) continue;
            if (l == 0) titleSets.insert(s);
            bool found = false;
            for (const StagePattern& p : pattern) found = found || p.setIndex == s;
            if (!found)
                problems.push_back(where + ": \"setRateString\" can pick set " + std::to_string(s) +
                                   ", which has no pattern in patterns.json");
        }
        // A level without weights counts as picking set 1, which then gets the same tests, the
        // title level's included.
        if (level.rateTotal == 0) {
            bool found = false;
            for (const StagePattern& p : pattern) found = found || p.setIndex == 1;
            if (!found)
                problems.push_back(where + ": \"setRateString\" has no weights and falls to set 1, which has no "
                                   "pattern in patterns.json");
            if (l == 0) titleSets.insert(1);
        }
    }

    for (std::size_t r = 0; r < fishSet.size(); ++r) {
        const FishPattern& row = fishSet[r];
        if (row.height1 < 0 || row.height2 < 0 || row.height3 < 0)
            problems.push_back("patterns.json, \"fishSet\" row " + std::to_string(r + 1) + " has a negative height");
    }

    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const StagePattern& p = pattern[i];
        const std::string name = Describe(i, p);
        if (p.blockList.empty()) problems.push_back(name + " has no blocks");
        // Shorter lists are allowed; the blocks past their end are handled one by one below.
        if (p.obstacleList.size() > p.blockList.size() || p.fishList.size() > p.blockList.size())
            problems.push_back(name + " has more obstacle or pickup entries than blocks");
        const bool title = titleSets.contains(p.setIndex);
        for (std::size_t b = 0; b < p.blockList.size(); ++b) {
            const std::string at = name + ", block " + std::to_string(b);
            const int block = p.blockList[b];
            if (block >= blockTemplateCount) problems.push_back(at + ": block template " + std::to_string(block) + " does not exist");
            const bool hole = std::find(holeTemplates.begin(), holeTemplates.end(), block) != holeTemplates.end();
            if (title && hole) problems.push_back(at + ": the title level can pick this set, but it holds a hole");
            // A block past the end of fishList counts as row 1, so an empty fishSet is reported
            // even if no pattern names a row. With 4 rows, row 4 is the last valid one, hence >
            // and not >=.
            const int row = b < p.fishList.size() ? p.fishList[b] : 1;
            if (row > static_cast<int>(fishSet.size()))
                problems.push_back(at + ": pickup row " + std::to_string(row) + " does not exist");
            if (b >= p.obstacleList.size()) continue;
            const int code = p.obstacleList[b];
            if (code < 0) problems.push_back(at + ": negative obstacle code");
            // The last two digits hold one obstacle and the hundreds the other, each 1 above its
            // template number: 301 gives second 2 and first 0, and 5 gives first 4 and no second.
            // Code 0 gives -1 twice, meaning no obstacle.
            const int second = code >= 100 ? code / 100 - 1 : -1;
            const int first = code % 100 - 1;
            if (second >= obstacleTemplateCount || first >= obstacleTemplateCount)
                problems.push_back(at + ": obstacle code " + std::to_string(code) + " names a template that does not exist");
            if (title && code > 0) problems.push_back(at + ": the title level can pick this set, but it holds an obstacle");
        }
    }
    return problems;
}
