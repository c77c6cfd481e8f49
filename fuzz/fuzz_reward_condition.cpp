// A reward table line: any input reads without harm, and a line that reads formats back to one that reads
// the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/progression/reward_condition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    RewardCondition read;
    if (!RewardCondition::Parse(line, read)) return 0;
    if (read.rewardValue < 0) std::abort();
    RewardCondition again;
    const std::string text = std::to_string(read.score) + "," + std::to_string(read.rewardValue);
    if (!RewardCondition::Parse(text, again) || again.score != read.score || again.rewardValue != read.rewardValue)
        std::abort();
    return 0;
}
