/*
 * Turns one result upload into board changes and a ciphered reply, and answers the board queries.
 * Result takes the player from the session, lets CheckBest and CheckTotal read the signed texts
 * against that account, passes a best that read well to VerifyBest, and hands what survived to the
 * store in a single ApplyResult. A refused part is left out of the upload and its verdict written
 * into the outcome afterwards, so one bad part does not cost the others. The daily board builds
 * its rows with the same RowsText.
 */
#include "server/services/board_service.h"

#include <chrono>
#include <limits>

#include "server/services/account_service.h"
#include "server/services/friend_service.h"
#include "server/services/friend_texts.h"
#include "server/services/result_texts.h"
#include "server/services/save_records.h"
#include "server/services/run_verifier.h"
#include "server/services/secure_random.h"
#include "server/server_log.h"

namespace server {
namespace {

// Scores arrive unsigned but are stored signed; staying within this limit keeps the casts below
// from changing a value.
constexpr std::uint64_t kMaxStoredScore = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// An empty clock is replaced here because Now() calls it unconditionally. The references and the
// verifier pointer are kept, not owned, so what they point to must outlive the service.
BoardService::BoardService(const ServerConfig& config, Store& store, AccountService& accounts,
                           const RunVerifier* verifier, Clock clock)
    : config_(config), store_(store), accounts_(accounts), verifier_(verifier),
      clock_(clock ? std::move(clock) : Clock(&SystemNow)) {}

std::optional<BoardService::CheckedBest> BoardService::CheckBest(const engine::PayloadCipherKeys& keys,
                                                                 std::string_view highdata, std::int64_t accountId,
                                                                 std::uint64_t score) {
    if (score == 0 || score > kMaxStoredScore) return std::nullopt;
    const auto run = ResultTexts::ReadRunText(keys, highdata);
    // Another account's run, or not the score sent.
    if (!run || run->account != accountId || run->score != score) return std::nullopt;
    // An implausible run is not refused here: the flag travels with it, so VerifyBest can still
    // accept it on a replay.
    return CheckedBest{ResultUpload::Best{static_cast<std::int64_t>(score), run->endTime, run->digest, run->fish, false},
                       ResultTexts::IsPlausibleRun(*run)};
}

std::optional<ResultUpload::Total> BoardService::CheckTotal(const engine::PayloadCipherKeys& keys,
                                                             std::string_view totaldata, std::int64_t accountId,
                                                             std::uint64_t totalscore) {
    if (totalscore == 0 || totalscore > kMaxStoredScore) return std::nullopt;
    const auto total = ResultTexts::ReadTotalText(keys, totaldata, totalscore);
    // The sequence is bounded too, as it is cast to signed below. The distance caps the increment:
    // if MaxScore gives 5000 for it, 5000 passes and 5001 is refused.
    if (!total || total->account != accountId || total->sequence > kMaxStoredScore ||
        totalscore > ResultTexts::MaxScore(total->distance))
        return std::nullopt;
    return ResultUpload::Total{total->device, static_cast<std::int64_t>(total->sequence),
                               static_cast<std::int64_t>(totalscore)};
}

std::string BoardService::RowsText(const std::vector<BoardRow>& rows) {
    std::string text;
    for (const BoardRow& row : rows) {
        text += std::to_string(row.rank);
        text += '\n';
        text += row.name;
        text += '\n';
        text += std::to_string(row.score);
        text += '\n';
    }
    return text;
}

std::string BoardService::PlayerBoardText(const PlayerBoard& board) {
    std::string text = RowsText(board.top);
    // The player's row is appended even when it is already among the top rows, so the last row is
    // the player's own: three top rows make four rows, twelve lines.
    text += RowsText({board.mine});
    return text;
}

// No verdict means the best may go into the upload, not that it was verified; `best.verified`
// carries that, and it is set through the reference.
std::optional<Verdict> BoardService::VerifyBest(std::int64_t playerId, CheckedBest& checked,
                                                std::string_view highlog) {
    ResultUpload::Best& best = checked.best;
    if (!verifier_ || highlog.empty()) {  // counted unverified, when its pickups can give its score
        if (checked.withinPickups) return std::nullopt;
        return Verdict::Refused;
    }
    // A run counted before (a lost reply) answers as before; one not above the verified best changes no
    // board: neither is replayed, unless the replay is the only account of its score.
    const BestStanding standing = store_.BestStandingOf(playerId, best.digest);
    // With a verified best of 5000, a new run of 4200 within its pickups skips the replay, while
    // 4200 beyond its pickups, or 6000, is replayed.
    if (standing.digestCounted || (best.score <= standing.verifiedBest && checked.withinPickups)) {
        best.verified = true;
        return std::nullopt;
    }
    const RunCheck check = verifier_->Check(highlog, RunClaim{best.score, best.fish, {}, false});
    if (check.verdict == Verdict::Counted) {
        best.verified = true;
        return std::nullopt;
    }
    LogInfo("best of account " + std::to_string(playerId) + " not counted (" +
            std::to_string(static_cast<int>(check.verdict)) + "): " + check.reason);
    return check.verdict;
}

std::string BoardService::Result(std::string_view sekey, std::uint64_t highscore, std::string_view highdata,
                                 std::string_view highlog, std::uint64_t totalscore, std::string_view totaldata,
                                 std::string_view savedata) {
    const auto player = accounts_.SessionPlayer(sekey);
    // This refusal goes out as plain text, unlike the ciphered reply below.
    if (!player) return "-" + std::to_string(kNoSession);

    ResultUpload upload;
    upload.playerId = player->id;
    upload.now = Now();
    // An empty run text sends no best (the game's best was confirmed before); a zero increment no total.
    const bool sendsBest = highscore > 0 && !highdata.empty();
    const bool sendsTotal = totalscore > 0;
    upload.total = sendsTotal ? CheckTotal(config_.cipher, totaldata, player->id, totalscore) : std::nullopt;
    std::optional<Verdict> bestRefused;
    // When CheckBest finds nothing, this block is skipped and `bestRefused` stays empty, which the
    // verdict step below turns into a plain Refused.
    if (auto checked = sendsBest ? CheckBest(config_.cipher, highdata, player->id, highscore) : std::nullopt) {
        bestRefused = VerifyBest(player->id, *checked, highlog);
        // Refused, the board stays; the rest of the upload counts.
        if (!bestRefused) upload.best = std::move(checked->best);
    }
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    const std::string plainSave = cipher.Decode(savedata, config_.saveDataKey);
    // A save that does not parse is left out without a verdict; the scores still count.
    if (const auto save = ParseSaveUpload(plainSave)) {
        upload.save = save->lifetime;
        upload.saveDigest = Sha256Hex(plainSave);
    }

    ResultOutcome outcome = store_.ApplyResult(upload, kTopRows);
    // Set after ApplyResult, which was given no best and so cannot tell a refused one from none
    // sent.
    if (sendsBest && !upload.best) outcome.best = bestRefused.value_or(Verdict::Refused);
    if (sendsTotal && !upload.total) outcome.total = Verdict::Refused;
    // Blocks are told apart by position, so an empty board or list must still leave its separator.
    std::string reply = PlayerBoardText(outcome.bestBefore);
    reply += '\r';
    reply += PlayerBoardText(outcome.totalBefore);
    reply += '\r';
    // The friend list with the friends' scores and ranks after the upload, for the game's rank notices.
    reply += FriendTexts::ListText(Now(), store_.FriendRelations(player->id, FriendService::kMaxListRows));
    reply += '\r';
    reply += PlayerBoardText(outcome.bestAfter);
    reply += '\r';
    reply += PlayerBoardText(outcome.totalAfter);
    reply += '\r';
    reply += VerdictText(outcome);
    return cipher.Encode(reply, "");
}

std::string BoardService::VerdictText(const ResultOutcome& outcome) {
    // A verified best with a refused total gives "1;-1".
    return std::to_string(static_cast<int>(outcome.best)) + ";" + std::to_string(static_cast<int>(outcome.total));
}

std::string BoardService::PlayerRank(BoardKind kind, std::string_view sekey) {
    const auto player = accounts_.SessionPlayer(sekey);
    if (!player) return "-" + std::to_string(kNoSession);
    const engine::PayloadCipher cipher(config_.cipher, engine::TextBytes::Utf8);
    return cipher.Encode(PlayerBoardText(store_.PlayerBoardOf(kind, player->id, kTopRows)), "");
}

std::string BoardService::List(BoardKind kind) { return RowsText(store_.TopOfBoard(kind, kListRows)); }

}  // namespace server
