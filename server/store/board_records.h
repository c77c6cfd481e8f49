// The rows of the world boards as the board service sees them, and one result upload as it is applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/account_records.h"

namespace server {

// Best lists verified bests; AnyBest (what the stores list for Best when the operator lists unverified
// bests too) every counted best.
enum class BoardKind { Best, Total, AnyBest };

struct BoardRow {
    static constexpr int kNoRank = 99999999;

    int rank = kNoRank;  // dense over all players with a score above 0; ties in the order of the accounts
    std::int64_t playerId = 0;
    std::string name;
    std::int64_t score = 0;
};

// A player's view of a board: the top rows and the player's own row (rank 99999999 and score 0 while the
// player has none on the board).
struct PlayerBoard {
    std::vector<BoardRow> top;
    BoardRow mine;
};

// What became of the best or the total an upload carried; the reply tells the game, so that it keeps what
// was not counted.
enum class Verdict {
    None = 0,          // nothing was sent
    Counted = 1,       // counted now
    CountedBefore = 2, // an upload before counted it (a reply that was lost): nothing changes
    CountedUnverified = 3,  // counted, but without a recording to verify it by (or verification off)
    Refused = -1,      // the text does not check out: not counted
    Mismatch = -2,     // the replay did not end with the score, fish and frames sent
    UnknownContent = -3,  // a content version this server cannot replay
    OverCaps = -4,     // a recording over the caps, or malformed
    NotNow = -5,       // the server could not check it now (queue full, time-out): send it again later
    WrongSeed = -6,    // (daily runs) not the seed of the day
};

// One "player/result" upload, checked by the service, applied by the store in one transaction.
struct ResultUpload {
    struct Best {
        std::int64_t score = 0;
        std::int64_t endTime = 0;
        std::string digest;  // of the run text: one run counts once
        std::int64_t fish = 0;  // the run text's fish, compared with the replay's
        bool verified = false;  // its recording replayed to this score
    };
    struct Total {
        std::string device;        // the device's counter token
        std::int64_t sequence = 0; // the device's running total after this increment
        std::int64_t increment = 0;
    };

    std::int64_t playerId = 0;
    std::optional<Best> best;        // a best score whose run text checked out
    std::optional<Total> total;      // a total increment whose text checked out
    std::optional<SaveFields> save;  // the lifetime part of the save upload, when it reads
    std::string saveDigest;          // of the plain save upload
    std::int64_t now = 0;
};

// What the store knows of a player's best before a new one is replayed: a run counted before, or not above
// the verified best, needs no replay.
struct BestStanding {
    bool digestCounted = false;
    std::int64_t verifiedBest = 0;
};

struct ResultOutcome {
    Verdict best = Verdict::None;
    Verdict total = Verdict::None;
    PlayerBoard bestBefore, totalBefore, bestAfter, totalAfter;
};

}  // namespace server

namespace server {

// ---- the daily run: one seed a UTC day ("YYYY-MM-DD"), each player's best verified run of the day

struct DailyRun {
    std::string day;
    std::int64_t playerId = 0;
    std::int64_t score = 0;
    std::string track;  // the ghost track; empty when over the cap
    std::int64_t now = 0;
};

// A player's place on a day's board: its best (0 = none), rank (0 = none) and the players of the day.
struct DailyStanding {
    std::int64_t best = 0;
    int rank = 0;
    std::int64_t players = 0;
};

struct DailyGhost {
    std::string name;
    std::int64_t score = 0;
    std::string track;
};

}  // namespace server
