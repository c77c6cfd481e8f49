/*
 * Turns one position of an authored pattern into a block descriptor. A field that its list doesn't
 * supply keeps the default from BlockInfo.
 */
#include "game/stage/stage_pattern.h"

#include <string>

#include "engine/log/log.h"

BlockInfo StagePattern::Decode(std::size_t i, const std::vector<FishPattern>& fishSet) const {
    BlockInfo info;
    if (i < blockList.size() && blockList[i] > 0) {
        info.isHole = true;
        info.blockIndex = blockList[i];
    }
    if (i < obstacleList.size()) {
        // Code 305 gives obstacleIndexB 2 and, from the remainder 5, obstacleIndex 4. Code 300
        // leaves remainder 0, so only the second obstacle is set.
        int code = obstacleList[i];
        if (code >= 100) {
            info.obstacleIndexB = code / 100 - 1;
            code %= 100;
        }
        if (code > 0) info.obstacleIndex = code - 1;
    }
    // Rows count from 1, so row 1 reads fishSet[0].
    const int row = i < fishList.size() ? fishList[i] : 1;
    if (row >= 1) {
        if (static_cast<std::size_t>(row) <= fishSet.size()) {
            const FishPattern& heights = fishSet[static_cast<std::size_t>(row) - 1];
            info.fishHeight = {heights.height1, heights.height2, heights.height3};
        } else {
            engine::Log::Error("pickup row " + std::to_string(row) + " is beyond the " +
                               std::to_string(fishSet.size()) + " pickup rows");
        }
    }
    return info;
}
