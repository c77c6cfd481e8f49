// The world boards: a run's result upload ("player/result"), the player's view of each board (the top
// three and the player's own row with the world rank, "player/high-rank" and "player/total-rank") and the
// top 100 ("lb/high", "lb/total"). Ranks are dense over every player with a score above 0; players with
// the same score keep the order of their accounts.
//
// A best score counts only with its signed run text: it must decipher under its own end time, name this
// account, carry the score sent and no more than its pickups and distance allow; each run text counts once.
// A total increment counts only with its signed total text: it names this account, the increment, the
// device's running total (so a resent increment counts once) and the distance of its runs, which bounds
// it. Scores never come from the save. The reply's last block tells the game what was counted.
//
// With verification on, a best above the player's verified best is replayed from its recording
// ("highlog") before it counts as verified; one without a recording counts unverified (3), and the world
// boards list verified bests only unless the operator lists unverified ones too. A refused best (-2 to
// -5) changes no board and is logged with the account and the reason; the rest of the upload still counts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/payload_cipher.h"
#include "server/server_config.h"
#include "server/store/board_records.h"
#include "server/store/store.h"

namespace server {

class AccountService;
class RunVerifier;

class BoardService {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since 1970

    static constexpr int kTopRows = 3;     // the top of a player's board
    static constexpr int kListRows = 100;  // the full lists
    static constexpr int kNoSession = 1;   // "-1": the session key is unknown or expired

    // `verifier` null: bests are not replayed (verification off) and count unverified.
    BoardService(const ServerConfig& config, Store& store, AccountService& accounts, const RunVerifier* verifier,
                 Clock clock = {});

    // The ciphered reply: blocks separated by "\r": the best and total boards before the upload, the
    // friend list (as "friend/list" answers it), the best and total boards after it, and the verdicts
    // "best;total" (each a Verdict number: 0 nothing sent, 1 counted (verified), 2 counted before, 3 counted
    // unverified, -1 refused, -2 to -5 the best's replay refused it or could not be run now). "-1" without a
    // session.
    std::string Result(std::string_view sekey, std::uint64_t highscore, std::string_view highdata,
                       std::string_view highlog, std::uint64_t totalscore, std::string_view totaldata,
                       std::string_view savedata);
    // The ciphered board text of the player, or "-1".
    std::string PlayerRank(BoardKind kind, std::string_view sekey);
    // The plain top rows.
    std::string List(BoardKind kind);

    // ---- the checks and texts (tests and tools read them too)
    // A best's signed run text read and checked: the best as it counts, and whether its pickups could give
    // its score over its distance (what decides a best no replay verifies).
    struct CheckedBest {
        ResultUpload::Best best;
        bool withinPickups = false;
    };
    // The best when `highdata` is this account's signed run text for `score`; none otherwise.
    static std::optional<CheckedBest> CheckBest(const engine::PayloadCipherKeys& keys, std::string_view highdata,
                                                std::int64_t accountId, std::uint64_t score);
    // The increment as it counts when `totaldata` is this account's signed, plausible total text for it.
    static std::optional<ResultUpload::Total> CheckTotal(const engine::PayloadCipherKeys& keys,
                                                         std::string_view totaldata, std::int64_t accountId,
                                                         std::uint64_t totalscore);
    static std::string VerdictText(const ResultOutcome& outcome);
    // Rows of three lines (rank, name, score), each line ended by "\n".
    static std::string RowsText(const std::vector<BoardRow>& rows);
    // The top rows, then the player's own row.
    static std::string PlayerBoardText(const PlayerBoard& board);

private:
    std::int64_t Now() const { return clock_(); }
    // Verifies the best by its recording when it could raise the verified best, or when only a replay can
    // tell (its pickups do not bound its score); a best without a replay counts only within its pickups.
    // The verdict when it is refused (the best is then left out of the upload).
    std::optional<Verdict> VerifyBest(std::int64_t playerId, CheckedBest& checked, std::string_view highlog);

    const ServerConfig& config_;
    Store& store_;
    AccountService& accounts_;
    const RunVerifier* verifier_;
    Clock clock_;
};

}  // namespace server
