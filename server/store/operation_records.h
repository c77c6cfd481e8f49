// What the operator's tools ask of the store: the ages pruning goes by, and what it removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

// Rows older than these moments (seconds since 1970) are pruned.
struct PruneCutoffs {
    std::int64_t now = 0;
    std::int64_t emailCodesExpiredBefore = 0;
    std::int64_t loginFailuresUntouchedBefore = 0;
    std::int64_t uploadDigestsBefore = 0;
    std::int64_t runTextsBefore = 0;
    std::int64_t sessionsUnusedBefore = 0;
    std::int64_t unplayedAccountsBefore = 0;  // made before this, never played, named, scored or given a password
    std::int64_t friendRequestsSentBefore = 0;  // pending requests sent (last) before this, long expired
    std::string dailyBefore;  // daily seeds and runs of days before this one ("YYYY-MM-DD"; empty: none)
    // (flood windows go once they ended, at `now`)
};

// One count of the flood limits: a key ("account:ADDRESS"…), its limit and the length of its windows.
struct FloodCount {
    std::string key;
    int limit = 0;
    std::int64_t windowSeconds = 0;
};

// A key's window as stored: when it began and ends, and the count in it.
struct FloodWindow {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t count = 0;
};

// The window a count at `now` falls in: the stored one while it lasts, else a new one, empty.
inline FloodWindow CurrentFloodWindow(const std::optional<FloodWindow>& stored, std::int64_t now, std::int64_t seconds) {
    if (stored && now >= stored->start && now < stored->end) return *stored;
    return {now, now + seconds, 0};
}

struct PruneCounts {
    int emailCodes = 0;
    int loginFailures = 0;
    int uploadDigests = 0;
    int runTexts = 0;
    int sessions = 0;
    int accounts = 0;
    int friendRequests = 0;
    int floodWindows = 0;
    int dailyRuns = 0;
};

}  // namespace server
