// One row of a world board: world rank (99999999 = not ranked), player id, name and score.
#pragma once

#include <cstdint>
#include <string>

#include "game/leaderboard/i_game_stat.h"

namespace TarnCore::Leaderboard {

struct LeaderboardRecord {
    static constexpr int kNoRank = 99999999;

    int rank = kNoRank;
    std::string playerId;  // empty for rows that come from the server
    std::string name;
    std::uint64_t score = 0;
    const IGameStat* stat = nullptr;  // the run behind the row, when one is known; not read by the boards

    bool operator==(const LeaderboardRecord& other) const {
        return rank == other.rank && playerId == other.playerId && name == other.name && score == other.score;
    }
};

}  // namespace TarnCore::Leaderboard
