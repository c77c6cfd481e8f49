// One score threshold of the reward tables "RewardHigh" (best score) and "RewardTotal" (total score): the
// score at which an item is earned and the unlock flag of that item (themes from 0, characters from 1000).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct RewardCondition {
    std::uint64_t score = 0;
    int rewardValue = 0;

    // The conditions of a table line by line ("score,flag"; the header line is skipped), in file order. A
    // line that does not read as an unsigned score, a comma and a flag number is left out with a warning;
    // a table that cannot be found gives no conditions.
    static std::vector<RewardCondition> Load(std::string_view table);
    // Parses one table line; false when it is not "score,flag".
    static bool Parse(std::string_view line, RewardCondition& out);
    // Ascending by score; equal scores keep their file order.
    static void SortByScore(std::vector<RewardCondition>& conditions);
};
