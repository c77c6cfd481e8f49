// Request counts and latencies per route, for the metrics route (Prometheus text format). Routes are
// counted under their table name only ("other" for anything else), so what clients send cannot grow the
// table; the reply adds the database's size and the connections the room holds.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

class ServerMetrics {
public:
    ServerMetrics();

    // One answered request: its route name (already checked against the table, or "other"), HTTP status,
    // whether the reply was an error ("-N" or a status of 400 or more) and its handling time.
    void Record(std::string_view route, int status, bool error, double seconds);

    struct Gauges {
        std::int64_t databaseBytes = 0;
        int connectionsHeld = 0;
        int connectionsBusy = 0;
        std::uint64_t refusedFull = 0, refusedLate = 0, refusedTooLong = 0;  // connections refused so far
    };
    std::string Text(const Gauges& gauges) const;

    static constexpr std::array<double, 9> kBuckets = {0.001, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1, 5};  // seconds

private:
    struct RouteCounts {
        std::map<int, std::uint64_t> statuses;
        std::uint64_t errors = 0;
        std::array<std::uint64_t, kBuckets.size()> buckets{};  // cumulative, as the format wants
        std::uint64_t count = 0;
        double sum = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::string, RouteCounts, std::less<>> routes_;
};

}  // namespace server
