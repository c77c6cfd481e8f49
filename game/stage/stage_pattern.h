// One authored stage pattern: a run of consecutive blocks with their obstacle codes and pickup rows.
#pragma once

#include <cstddef>
#include <vector>

#include "game/stage/block_info.h"
#include "game/stage/fish_pattern.h"

struct StagePattern {
    int setIndex = 0;               // the pattern set this pattern belongs to
    std::vector<int> blockList;     // per block: template number; above 0 marks a hole block
    std::vector<int> obstacleList;  // per block: obstacle code (0 none, 1..99 one, a*100+c two); may be shorter
    std::vector<int> fishList;      // per block: pickup row number (0 none); may be shorter, missing rows are 1

    std::size_t blockCount() const { return blockList.size(); }

    // The descriptor of block i. Obstacle code o >= 100 puts template o/100 - 1 second and keeps o%100 for the
    // first; a first code c > 0 is template c - 1. A pickup row beyond fishSet is a data error: it is logged
    // and the block gets no pickups.
    BlockInfo Decode(std::size_t i, const std::vector<FishPattern>& fishSet) const;

    bool operator==(const StagePattern&) const = default;
};
