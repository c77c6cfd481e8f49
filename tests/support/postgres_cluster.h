// A throwaway PostgreSQL cluster for the tests and the load test: initdb and pg_ctl on a temporary folder,
// listening only on a Unix socket in that folder (no TCP port). Started once per test binary, on first use;
// a watchdog process stops and deletes it when the binary ends, also when it fails or is killed. Under root
// (CI) initdb and pg_ctl run as the "postgres" user, which owns the folder.
//
//   const std::string uri = test_support::PostgresCluster::Shared().NewDatabase();  // "postgresql:///…"
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace test_support {

class PostgresCluster {
public:
    // The binary's cluster, started at the first call; throws std::runtime_error when it cannot start.
    // `durable`: fsync as in production (the load test); the tests run without it.
    static PostgresCluster& Shared(bool durable = false);

    // A new empty database in the cluster: its address for the server's "database" setting.
    std::string NewDatabase();

    const std::filesystem::path& folder() const { return folder_; }

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

private:
    explicit PostgresCluster(bool durable);

    std::filesystem::path folder_;  // data/ and the socket
    std::filesystem::path bin_;
    int watchdogPipe_ = -1;         // closing it tells the watchdog to stop the cluster
    pid_t watchdog_ = -1;
    std::mutex mutex_;
    int databases_ = 0;
};

// The store the store tests and the end-to-end tests run on: PostgreSQL when $FLOEBOLT_TEST_STORE is
// "postgresql" (the suite runs them a second time so), else SQLite.
bool TestsUsePostgres();

}  // namespace test_support
