// The day's board reply: any input reads without harm; a board that reads keeps its bounds, and a ghost it
// carries is a track that writes back to a text that reads.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/leaderboard/daily_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const auto parsed = TarnCore::Leaderboard::DailyBoard::Parse(reply);
    if (!parsed.board) {
        if (parsed.error.empty()) std::abort();
        return 0;
    }
    const auto& board = *parsed.board;
    if (board.day.size() != 10 || board.secondsLeft < 0 || board.secondsLeft > board.kDaySeconds) std::abort();
    if (board.rowsMalformed && !board.rows.empty()) std::abort();
    if (board.ghost) {
        if (!board.ghostError.empty() || board.ghost->empty()) std::abort();
        if (!GhostTrack::Parse(board.ghost->ToText()).track) std::abort();
    } else if (!board.ghostName.empty()) {
        std::abort();
    }
    return 0;
}
