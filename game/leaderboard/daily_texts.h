// The daily run's server texts: the day's board ("lb/daily": the day and its seed, the top rows, the ghost)
// and the reply to a daily run sent for its rank ("player/daily-rank").
//
//   lb/daily:           "2027-01-01;8812;3600" "\r" <rows as "lb/high"> "\r" "Ann;5000\n" <ghost track text>
//   player/daily-rank:  "1;3;5000;41"  (result; rank; the player's daily best; players today), "-1" alone: no session
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/leaderboard/leaderboard_record.h"
#include "game/run/ghost_track.h"

namespace TarnCore::Leaderboard {

struct DailyBoard {
    static constexpr long long kDaySeconds = 24 * 60 * 60;

    std::string day;              // "YYYY-MM-DD", the server's UTC day
    std::uint64_t seed = 0;       // every daily run of the day plays on it
    long long secondsLeft = 0;    // until the next UTC midnight, when the reply was made
    std::vector<LeaderboardRecord> rows;  // the day's top rows, best first (empty when unreadable)
    bool rowsMalformed = false;
    // The ghost (a friend's or the world's best run of the day), when the server sent a readable one.
    std::string ghostName;
    std::uint64_t ghostScore = 0;
    std::optional<GhostTrack> ghost;
    std::string ghostError;  // why a ghost that was sent could not be read; empty otherwise

    struct ParseResult;
    // The board in a reply, or the reason it is none. Only the first block decides: rows that do not read
    // leave the board empty and a ghost that does not read leaves no ghost, as neither stops the day's run.
    static ParseResult Parse(std::string_view reply);
};

struct DailyBoard::ParseResult {
    std::optional<DailyBoard> board;
    std::string error;
};

struct DailyRank {
    // What the server did with the run sent.
    enum Result : int {
        NothingSent = 0,
        Kept = 1,          // a new daily best
        NotAbove = 2,      // verified, not above the player's daily best
        Mismatch = -2,     // the replay did not end as the run claimed
        Content = -3,      // a content version the server cannot replay
        Malformed = -4,    // over the caps or unreadable
        Busy = -5,         // the server could not check it now
        NotToday = -6,     // not the day's seed
    };

    int result = NothingSent;
    int rank = 0;            // dense rank of the player's daily best today; 0 = none
    std::uint64_t best = 0;  // the player's daily best; 0 = none
    int players = 0;         // players on today's board
    bool noSession = false;  // the reply was "-1": nothing else is set

    bool isRefusal() const { return noSession || result < 0; }
    // The reply's fields, or none when it is not one of the forms above.
    static std::optional<DailyRank> Parse(std::string_view reply);
};

}  // namespace TarnCore::Leaderboard
