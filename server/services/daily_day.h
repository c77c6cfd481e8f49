// The daily run's days: UTC calendar days named "YYYY-MM-DD" (names that sort as the days do).
#pragma once

#include <cstdint>
#include <string>

namespace server {

inline constexpr std::int64_t kSecondsPerDay = 86400;

// The UTC day of a moment (seconds since 1970).
std::string UtcDay(std::int64_t seconds);

// Seconds from a moment to the next UTC midnight (1 to 86400).
inline std::int64_t SecondsToMidnight(std::int64_t seconds) {
    const std::int64_t into = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
    return kSecondsPerDay - into;
}

}  // namespace server
