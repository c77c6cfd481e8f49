// What the operator's tools ask of the store: the ages pruning goes by, and what it removed.
#pragma once

#include <cstdint>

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
};

struct PruneCounts {
    int emailCodes = 0;
    int loginFailures = 0;
    int uploadDigests = 0;
    int runTexts = 0;
    int sessions = 0;
    int accounts = 0;
    int friendRequests = 0;
};

}  // namespace server
