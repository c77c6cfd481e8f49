// The daily rank reply: any input reads without harm, and what reads is one of the server's forms.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/leaderboard/daily_texts.h"

// Parses the bytes as a reply, checks the numbers read, then writes them out again and aborts
// unless a second parse agrees.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const auto rank = TarnCore::Leaderboard::DailyRank::Parse(reply);
    if (!rank) return 0;
    if (rank->noSession) {
        if (reply != "-1") std::abort();
        return 0;
    }
    // Within -6 to 2, -1 is barred as a result, since -1 as the whole reply means no session.
    if (rank->result < -6 || rank->result > 2 || rank->result == -1) std::abort();
    if (rank->rank < 0 || rank->players < 0 || rank->rank > rank->players) std::abort();
    // The fields are joined by semicolons in the order the parser takes them: 1, 3, 250 and 10
    // give 1;3;250;10.
    const std::string again = std::to_string(rank->result) + ";" + std::to_string(rank->rank) + ";" +
                              std::to_string(rank->best) + ";" + std::to_string(rank->players);
    const auto reread = TarnCore::Leaderboard::DailyRank::Parse(again);
    if (!reread || reread->rank != rank->rank || reread->best != rank->best || reread->players != rank->players) std::abort();
    return 0;
}
