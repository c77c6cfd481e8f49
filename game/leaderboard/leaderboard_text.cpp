/*
 * Turns a board text into rows, all or nothing: Parse walks the lines in threes and lets ParseRank
 * and ParseScore check the numbers.
 */
#include "game/leaderboard/leaderboard_text.h"

#include <charconv>

#include "engine/strings/text_fields.h"
#include "game/online/server_reply.h"

namespace TarnCore::Leaderboard {

LeaderboardText::Board LeaderboardText::Parse(std::string_view text) {
    Board board;
    const std::vector<std::string_view> lines = engine::Split(text, '\n');
    // Seven lines, the last one empty, give rows at 0 and 3; at 6 the sum 9 exceeds 7 and the loop
    // ends.
    for (std::size_t at = 0; at + 3 <= lines.size(); at += 3) {
        const std::optional<int> rank = ParseRank(lines[at]);
        const std::optional<std::uint64_t> score = ParseScore(lines[at + 2]);
        if (!rank || !score) {
            // Rows already read are dropped too, so callers never get part of a board.
            board.rows.clear();
            board.malformed = true;
            return board;
        }
        LeaderboardRecord row;
        row.rank = *rank;
        row.name = std::string(lines[at + 1]);
        row.score = *score;
        board.rows.push_back(std::move(row));
    }
    return board;
}

std::optional<int> LeaderboardText::ParseRank(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return engine::ParseWhole<int>(text);
}

std::optional<std::uint64_t> LeaderboardText::ParseScore(std::string_view text) {
    // Requiring a leading digit refuses empty text and signs such as "+5" before ParseWhole sees
    // them.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    return engine::ParseWhole<std::uint64_t>(text);
}

}  // namespace TarnCore::Leaderboard
