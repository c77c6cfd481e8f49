// Reads the authored stage tables from content/ (levels.json, patterns.json) and checks them for consistency.
//
// levels.json:   {"levels": [{"second": 30, "speed": 1.0, "isShowLevelUp": false, "setRateString": "0,1"}, ...]}
// patterns.json: {"fishSet": [[h1, h2, h3], ...],
//                 "pattern": [{"setIndex": 1, "blockList": [...], "obstacleList": [...], "fishList": [...]}, ...]}
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/stage/fish_pattern.h"
#include "game/stage/level_pattern.h"
#include "game/stage/stage_pattern.h"

// A content file that is missing or does not hold what it must; the message names the file and the entry.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StageContent {
    std::vector<LevelPattern> levels;
    std::vector<StagePattern> pattern;
    std::vector<FishPattern> fishSet;

    // Both files from a content folder. Throws ContentError.
    static StageContent Load(const std::string& contentFolder);
    static std::vector<LevelPattern> LoadLevels(const std::string& path);
    static void LoadPatterns(const std::string& path, std::vector<StagePattern>& pattern,
                             std::vector<FishPattern>& fishSet);

    // Every inconsistency the game relies on not being there, one readable line each; empty when sound:
    // a set a level can pick without a pattern, a pickup row or template number out of range, a pattern
    // without blocks, an obstacle or a hole (a template of holeTemplates) in a set the title level can pick.
    std::vector<std::string> Check(int blockTemplateCount, int obstacleTemplateCount,
                                   std::span<const int> holeTemplates) const;
};
