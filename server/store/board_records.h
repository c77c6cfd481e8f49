// The rows of the world boards as the board service sees them, and one result upload as it is applied.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/account_records.h"

namespace server {

enum class BoardKind { Best, Total };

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
    Refused = -1,      // the text does not check out: not counted
};

// One "player/result" upload, checked by the service, applied by the store in one transaction.
struct ResultUpload {
    struct Best {
        std::int64_t score = 0;
        std::int64_t endTime = 0;
        std::string digest;  // of the run text: one run counts once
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

struct ResultOutcome {
    Verdict best = Verdict::None;
    Verdict total = Verdict::None;
    PlayerBoard bestBefore, totalBefore, bestAfter, totalAfter;
};

}  // namespace server
