// The descriptor of one block to build: its template, up to two obstacles and the heights of its three pickups.
#pragma once

#include <array>

struct BlockInfo {
    bool isHole = false;             // the block template is a hole block (any template but 0)
    int blockIndex = 0;              // block template number in the theme's block list
    int obstacleIndex = -1;          // first obstacle template number, -1 for none
    int obstacleIndexB = -1;         // second obstacle template number, -1 for none
    std::array<int, 3> fishHeight{}; // pickup height step of the rear, middle and front slot; 0 for none

    bool operator==(const BlockInfo&) const = default;
};
