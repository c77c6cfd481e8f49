// One score threshold of the reward tables "RewardHigh" (best score) and "RewardTotal" (total score): the
// score at which an item is earned and the unlock flag of that item (themes from 0, characters from 1000).
// RewardManager::LoadTable reads a table.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct RewardCondition {
    std::uint64_t score = 0;
    int rewardValue = 0;

    // Parses one table line; false when it is not "score,flag".
    static bool Parse(std::string_view line, RewardCondition& out);
    // Ascending by score; equal scores keep their file order.
    static void SortByScore(std::vector<RewardCondition>& conditions);
};
