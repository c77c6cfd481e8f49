// What the leaderboard library needs of a run record: its signed run text, sent with a best score.
#pragma once

#include <string>

namespace TarnCore::Leaderboard {

class IGameStat {
public:
    virtual ~IGameStat() = default;
    // The signed run text of the record, built anew on every read.
    virtual std::string data() const = 0;
};

}  // namespace TarnCore::Leaderboard
