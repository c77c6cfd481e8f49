/*
 * Counts answered requests in memory and writes the counts out as text on demand. The table's keys
 * are fixed at construction, and recording only looks them up. One mutex covers recording and
 * writing, so a reply shows all routes at the same moment. The gauges are the caller's own
 * readings, passed in and printed as they are.
 */
#include "server/operations/server_metrics.h"

#include <cstdio>

#include "server/routes/route_table.h"

namespace server {

ServerMetrics::ServerMetrics() {
    // Indexing creates an entry with zero counts, so routes without requests already appear in the
    // error and latency figures.
    for (const RouteEntry& entry : RouteTable()) routes_[std::string(entry.name)];
    // Record falls back to this entry without a further check, so it must exist before the first
    // request.
    routes_["other"];
}

void ServerMetrics::Record(std::string_view route, int status, bool error, double seconds) {
    std::lock_guard lock(mutex_);
    // The map's transparent comparator lets find take the string_view without building a string
    // for each request.
    auto it = routes_.find(route);
    if (it == routes_.end()) it = routes_.find("other");
    RouteCounts& counts = it->second;
    ++counts.statuses[status];
    // The caller decides what an error is; it is not derived from the status here.
    counts.errors += error ? 1 : 0;
    // Every bucket whose bound is not below the time goes up: 0.03 seconds adds one to the five
    // from 0.05 to 5 and leaves the four smaller ones alone.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) counts.buckets[i] += seconds <= kBuckets[i] ? 1 : 0;
    ++counts.count;
    counts.sum += seconds;
}

std::string ServerMetrics::Text(const Gauges& gauges) const {
    std::string out;
    char line[256];
    // Each call formats one line into the shared buffer, which holds 255 characters; snprintf cuts
    // anything longer, so formats and route names have to stay within that.
    const auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    // Held until the text is complete, so a histogram's buckets, sum and count agree with each
    // other. Requests that finish meanwhile wait in Record.
    std::lock_guard lock(mutex_);
    out += "# HELP floebolt_requests_total Requests answered, by route and HTTP status.\n"
           "# TYPE floebolt_requests_total counter\n";
    for (const auto& [route, counts] : routes_)
        for (const auto& [status, n] : counts.statuses)
            add("floebolt_requests_total{route=\"%s\",status=\"%d\"} %llu\n", route.c_str(), status,
                static_cast<unsigned long long>(n));
    out += "# HELP floebolt_request_errors_total Replies that were errors (\"-N\" or an HTTP error status).\n"
           "# TYPE floebolt_request_errors_total counter\n";
    for (const auto& [route, counts] : routes_)
        add("floebolt_request_errors_total{route=\"%s\"} %llu\n", route.c_str(), static_cast<unsigned long long>(counts.errors));
    out += "# HELP floebolt_request_seconds Time spent handling a request, by route.\n"
           "# TYPE floebolt_request_seconds histogram\n";
    for (const auto& [route, counts] : routes_) {
        for (std::size_t i = 0; i < kBuckets.size(); ++i)
            add("floebolt_request_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n", route.c_str(), kBuckets[i],
                static_cast<unsigned long long>(counts.buckets[i]));
        // The +Inf bucket has to equal the count. It also takes in requests slower than the last
        // bound of 5 seconds, which are in no stored bucket.
        add("floebolt_request_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n", route.c_str(),
            static_cast<unsigned long long>(counts.count));
        add("floebolt_request_seconds_sum{route=\"%s\"} %.6f\n", route.c_str(), counts.sum);
        add("floebolt_request_seconds_count{route=\"%s\"} %llu\n", route.c_str(), static_cast<unsigned long long>(counts.count));
    }
    out += "# HELP floebolt_database_bytes Size of the database file and its write-ahead log.\n"
           "# TYPE floebolt_database_bytes gauge\n";
    add("floebolt_database_bytes %lld\n", static_cast<long long>(gauges.databaseBytes));
    out += "# HELP floebolt_connections Connections the server holds (waiting, queued, served), and those served.\n"
           "# TYPE floebolt_connections gauge\n";
    add("floebolt_connections{state=\"held\"} %d\n", gauges.connectionsHeld);
    add("floebolt_connections{state=\"busy\"} %d\n", gauges.connectionsBusy);
    out += "# HELP floebolt_connections_refused_total Connections refused: room full (503), head too late (408) or too long (431).\n"
           "# TYPE floebolt_connections_refused_total counter\n";
    // The three reasons are labels of one metric, so a query can add them up or show them apart.
    add("floebolt_connections_refused_total{reason=\"full\"} %llu\n", static_cast<unsigned long long>(gauges.refusedFull));
    add("floebolt_connections_refused_total{reason=\"late\"} %llu\n", static_cast<unsigned long long>(gauges.refusedLate));
    add("floebolt_connections_refused_total{reason=\"too_long\"} %llu\n", static_cast<unsigned long long>(gauges.refusedTooLong));
    return out;
}

}  // namespace server
