/*
 * Expands authored patterns into block descriptors and appends them to the queue that the stage
 * manager owns and drains. The run supplies the set number, the world's random source picks a
 * pattern within that set, and Decode turns each block entry into a descriptor. A draw appends at
 * least one descriptor, because the manager keeps asking until its queue holds something. The
 * preview goes the other way: Update sees a flag and GeneratePattern pushes one chosen pattern
 * into the manager itself.
 */
#include "game/stage/stage_generator.h"

#include <algorithm>

#include "engine/log/log.h"
#include "game/stage/pattern_code.h"
#include "game/stage/stage_manager.h"
#include "game/stage/stage_run.h"

std::vector<BlockInfo> StageGenerator::GetPattern() {
    std::vector<BlockInfo> blocks;
    AppendPattern(blocks);
    return blocks;
}

void StageGenerator::AppendPattern(std::vector<BlockInfo>& queue) {
    if (!run) {
        if (!loggedNoRun_) engine::Log::Error("StageGenerator: no run to draw pattern sets for; a plain block stands in");
        loggedNoRun_ = true;
        queue.push_back(BlockInfo{});
        return;
    }
    AppendPatternOfSet(run->GetPatternSetIndex(), queue);
}

void StageGenerator::AppendPatternOfSet(int setIndex, std::vector<BlockInfo>& queue) {
    // Uniform among the patterns of the set, whatever the number of patterns of other sets.
    int count = 0;
    for (const StagePattern& p : pattern) count += p.setIndex == setIndex;
    if (count == 0) {
        // Sets 0 to 63 have one bit each, which also keeps the shift within the width of the mask.
        // Any other number gets no bit and is logged on every draw.
        const std::uint64_t bit = setIndex >= 0 && setIndex < 64 ? std::uint64_t{1} << setIndex : 0;
        if (!bit || !(loggedMissingSets_ & bit))
            engine::Log::Error("pattern set " + std::to_string(setIndex) + " has no pattern; a plain block stands in");
        loggedMissingSets_ |= bit;
        queue.push_back(BlockInfo{});
        return;
    }
    int pick = world().random().Range(0, count);
    for (const StagePattern& p : pattern) {
        // Only patterns of the wanted set count the pick down: with three of them and a pick of 2,
        // the first two are skipped at 2 and 1, and the third meets 0 and is taken.
        if (p.setIndex != setIndex || pick-- > 0) continue;
        for (std::size_t i = 0; i < p.blockList.size(); ++i) queue.push_back(p.Decode(i, fishSet));
        if (p.blockList.empty()) queue.push_back(BlockInfo{});
        return;
    }
}

std::size_t StageGenerator::longestPattern() const {
    std::size_t longest = 1;
    for (const StagePattern& p : pattern) longest = std::max(longest, p.blockList.size());
    return longest;
}

void StageGenerator::GeneratePattern() {
    if (patternIndex < 0 || static_cast<std::size_t>(patternIndex) >= pattern.size()) {
        engine::Log::Error("no pattern " + std::to_string(patternIndex) + " to preview");
        return;
    }
    StageManager& stage = StageManager::Instance();
    stage.Reset();
    const StagePattern& p = pattern[static_cast<std::size_t>(patternIndex)];
    for (std::size_t i = 0; i < p.blockList.size(); ++i) stage.HardcodeBlock(p.Decode(i, fishSet));
}

bool StageGenerator::GenerateFromCode() {
    std::string error;
    std::optional<PatternCode> decoded = PatternCode::Parse(code, error);
    // The cast turns a negative number into a huge one, so this single comparison refuses it too.
    if (decoded && static_cast<std::size_t>(decoded->patternNumber) >= pattern.size())
        error = "there is no pattern " + std::to_string(decoded->patternNumber);
    if (decoded && error.empty()) {
        for (int row : decoded->pattern.fishList)
            if (row > static_cast<int>(fishSet.size())) error = "there is no pickup row " + std::to_string(row);
    }
    if (!decoded || !error.empty()) {
        engine::Log::Error("pattern code \"" + code + "\": " + error);
        return false;
    }
    patternIndex = decoded->patternNumber;
    // Nothing is written before this point, so a refused code leaves the pattern list and
    // patternIndex as they were.
    pattern[static_cast<std::size_t>(patternIndex)] = std::move(decoded->pattern);
    return true;
}

void StageGenerator::Update() {
    if (generate) {
        generate = false;
        GeneratePattern();
    }
    if (codeGenerate) {
        codeGenerate = false;
        if (GenerateFromCode()) GeneratePattern();
    }
}
