// The store a configuration names: the SQLite file in the data folder by default, or the PostgreSQL
// database of the "database" setting.
#pragma once

#include <memory>

#include "server/server_config.h"
#include "server/store/store.h"

namespace server {

// Opens and migrates it; throws std::runtime_error (SqliteError, PostgresError) with the reason.
std::unique_ptr<Store> OpenStore(const ServerConfig& config);

}  // namespace server
