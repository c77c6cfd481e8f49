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

// One "player/result" upload, checked by the service, applied by the store in one transaction.
struct ResultUpload {
    struct Best {
        std::int64_t score = 0;
        std::int64_t endTime = 0;  // the run's signed end time: one run text counts once
    };

    std::int64_t playerId = 0;
    std::string digest;            // of everything sent: an identical upload counts once
    std::optional<Best> best;      // a best score whose run text checked out
    std::int64_t totalGain = 0;    // the total increment whose text checked out, else 0
    std::optional<SaveFields> save;  // the lifetime part of the save upload, when it reads
    std::string saveDigest;        // of the plain save upload
    std::int64_t now = 0;
};

struct ResultOutcome {
    bool repeated = false;      // this upload was applied before: nothing changed
    bool bestAccepted = false;  // the best board took the score
    bool bestReplayed = false;  // the run text had been used before: refused
    PlayerBoard bestBefore, totalBefore, bestAfter, totalAfter;
};

}  // namespace server
