/*
 * Picks the store from the configuration alone and hands the caller sole ownership of it, behind
 * the Store interface.
 */
#include "server/store/open_store.h"

#include "server/store/postgres_store.h"
#include "server/store/sqlite_store.h"

namespace server {

std::unique_ptr<Store> OpenStore(const ServerConfig& config) {
    if (config.usesPostgres()) return std::make_unique<PostgresStore>(config.database, config.databaseConnections);
    return std::make_unique<SqliteStore>(config.databasePath());
}

}  // namespace server
