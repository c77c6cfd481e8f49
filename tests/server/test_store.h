// The store a store test runs on: a new database in the test cluster when the tests run on PostgreSQL
// ($FLOEBOLT_TEST_STORE), else the SQLite file given.
#pragma once

#include <filesystem>
#include <memory>

#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"
#include "tests/support/postgres_cluster.h"

namespace test_support {

inline std::unique_ptr<server::Store> OpenTestStore(const std::filesystem::path& sqliteFile) {
    if (TestsUsePostgres()) return std::make_unique<server::PostgresStore>(PostgresCluster::Shared().NewDatabase(), 4);
    return std::make_unique<server::SqliteStore>(sqliteFile);
}

}  // namespace test_support
