/*
 * Turns the two daily replies into typed values, or into a sign that they could not be read.
 * DailyBoard::Parse cuts its text at carriage returns and fills a local board block by block; it
 * gives up only over a missing rows block or a bad day line, while bad rows or a bad ghost just
 * leave a mark on the board. DailyRank::Parse takes a bare "-1" or exactly four fields. Both use
 * the digit helpers, which refuse signs and empty text before a number is parsed.
 */
#include "game/leaderboard/daily_texts.h"

#include "engine/strings/text_fields.h"
#include "game/leaderboard/leaderboard_text.h"

namespace TarnCore::Leaderboard {

namespace {

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A count or a score: digits only (no sign), in range.
template <class T>
std::optional<T> Unsigned(std::string_view text) {
    if (!IsDigits(text)) return std::nullopt;
    return engine::ParseWhole<T>(text);
}

// "YYYY-MM-DD" with a month from 01 to 12 and a day from 01 to 31.
bool IsDay(std::string_view text) {
    // The length is tested first, so the fixed positions and cuts below stay inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    if (!IsDigits(text.substr(0, 4)) || !IsDigits(text.substr(5, 2)) || !IsDigits(text.substr(8, 2))) return false;
    // Both parts are known to be two digits, which fit an int, so each parse has a value to
    // dereference.
    const int month = *engine::ParseWhole<int>(text.substr(5, 2)), day = *engine::ParseWhole<int>(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

DailyBoard::ParseResult DailyBoard::Parse(std::string_view reply) {
    ParseResult result;
    // Three blocks at the first two "\r"; anything after the second belongs to the ghost.
    const std::size_t first = reply.find('\r');
    if (first == std::string_view::npos) {
        result.error = "the daily board has no rows block";
        return result;
    }
    const std::size_t second = reply.find('\r', first + 1);
    const std::string_view head = reply.substr(0, first);
    // With the first "\r" at 20 and the second at 25, the rows start at 21 and are 25 - 20 - 1 = 4
    // characters long. Without a second one they run to the end of the reply.
    const std::string_view rows =
        reply.substr(first + 1, (second == std::string_view::npos ? reply.size() : second) - first - 1);
    const std::string_view ghost = second == std::string_view::npos ? std::string_view() : reply.substr(second + 1);

    const std::vector<std::string_view> fields = engine::Split(head, ';');
    if (fields.size() != 3) {
        result.error = "the day line is not \"day;seed;seconds\"";
        return result;
    }
    DailyBoard board;
    if (!IsDay(fields[0])) {
        result.error = "the day is not YYYY-MM-DD";
        return result;
    }
    board.day = std::string(fields[0]);
    const auto seed = Unsigned<std::uint64_t>(fields[1]);
    if (!seed) {
        result.error = "the seed is not a whole number";
        return result;
    }
    board.seed = *seed;
    const auto left = Unsigned<long long>(fields[2]);
    // Exactly 86400 passes, since a reply made at midnight has the whole day left.
    if (!left || *left > kDaySeconds) {
        result.error = "the time left is not a number of seconds within a day";
        return result;
    }
    board.secondsLeft = *left;

    LeaderboardText::Board parsed = LeaderboardText::Parse(rows);
    board.rows = std::move(parsed.rows);
    board.rowsMalformed = parsed.malformed;

    if (!ghost.empty()) {
        const std::size_t lineEnd = ghost.find('\n');
        const std::string_view who = ghost.substr(0, lineEnd);
        // The last semicolon splits the line, so a name may contain some itself: "A;nn;5000" gives
        // the name "A;nn" and the score 5000.
        const std::size_t split = who.rfind(';');
        const auto score = split == std::string_view::npos ? std::nullopt : LeaderboardText::ParseScore(who.substr(split + 1));
        // A split at 0 means the name is empty, which is refused like a missing score.
        if (!score || split == 0) {
            board.ghostError = "the ghost's first line is not \"name;score\"";
        } else if (lineEnd == std::string_view::npos) {
            board.ghostError = "the ghost has no track";
        } else {
            GhostTrack::ParseResult track = GhostTrack::Parse(ghost.substr(lineEnd + 1));
            if (track.track) {
                // Name and score are set only along with a track, so a board without a ghost
                // carries neither.
                board.ghostName = std::string(who.substr(0, split));
                board.ghostScore = *score;
                board.ghost = std::move(track.track);
            } else {
                board.ghostError = "the ghost's track: " + track.error;
            }
        }
    }
    result.board = std::move(board);
    return result;
}

std::optional<DailyRank> DailyRank::Parse(std::string_view reply) {
    // Has to come before the split: a lone "-1" is a single field and would fail the count of
    // four.
    if (reply == "-1") {
        DailyRank rank;
        rank.noSession = true;
        return rank;
    }
    const std::vector<std::string_view> fields = engine::Split(reply, ';');
    if (fields.size() != 4) return std::nullopt;
    // Only the result may be negative, so it alone skips the digits-only check: "-2;3;5000;41"
    // reads as Mismatch.
    const auto result = engine::ParseWhole<int>(fields[0]);
    const auto rank = Unsigned<int>(fields[1]);
    const auto best = Unsigned<std::uint64_t>(fields[2]);
    const auto players = Unsigned<int>(fields[3]);
    if (!result || !rank || !best || !players) return std::nullopt;
    // An unlisted code, such as 7 or a -1 followed by three more fields, gives no rank, so it
    // never reaches RankLine.
    switch (*result) {
        case NothingSent: case Kept: case NotAbove: case Mismatch: case Content: case Malformed: case Busy: case NotToday:
            break;
        default:
            return std::nullopt;
    }
    // A rank past the number of players is no rank the server can mean.
    if (*rank > *players) return std::nullopt;
    DailyRank parsed;
    parsed.result = *result;
    parsed.rank = *rank;
    parsed.best = *best;
    parsed.players = *players;
    return parsed;
}

}  // namespace TarnCore::Leaderboard
