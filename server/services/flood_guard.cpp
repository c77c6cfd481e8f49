/*
 * Turns each guarded action into one or two counter keys with a limit and a window length, and
 * leaves the counting and the verdict to a single CountFloods call on the store. The prefix of a
 * key keeps the kinds of action apart, so accounts made from an address do not use up its mails.
 */
#include "server/services/flood_guard.h"

#include <chrono>

namespace server {
namespace {

std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

FloodGuard::FloodGuard(Store& store, const FloodLimits& limits, Clock clock)
    : store_(store), limits_(limits), clock_(clock ? std::move(clock) : Clock(&SystemSeconds)) {}

bool FloodGuard::AllowAccount(std::string_view address) {
    return store_.CountFloods({{"account:" + std::string(address), limits_.accountsPerAddress, limits_.windowSeconds}},
                              clock_());
}

bool FloodGuard::AllowMail(std::string_view address, std::string_view target) {
    // The target is lowercased so that Ann@x and ann@x share one counter.
    return store_.CountFloods({{"mail-from:" + std::string(address), limits_.mailsPerAddress, limits_.windowSeconds},
                               {"mail-to:" + LowerAscii(target), limits_.mailsPerTarget, limits_.windowSeconds}},
                              clock_());
}

bool FloodGuard::AllowFriendRequest(std::int64_t playerId, int perDay) {
    return store_.CountFloods({{"friend-request:" + std::to_string(playerId), perDay, 86400}}, clock_());
}

}  // namespace server
