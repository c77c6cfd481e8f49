// The board texts the server sends: lines separated by "\n", three lines per row (rank, name, score),
// rows one after another; fewer than three remaining lines (such as the empty line after a final "\n")
// end the list. A rank or score that is not a number makes the whole board unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "game/leaderboard/leaderboard_record.h"

namespace TarnCore::Leaderboard {

class LeaderboardText {
public:
    struct Board {
        std::vector<LeaderboardRecord> rows;  // empty when malformed
        bool malformed = false;
    };

    static Board Parse(std::string_view text);

    // A whole 32-bit decimal number with an optional sign.
    static std::optional<int> ParseRank(std::string_view text);
    // An unsigned 64-bit decimal number (digits only).
    static std::optional<std::uint64_t> ParseScore(std::string_view text);
};

}  // namespace TarnCore::Leaderboard
