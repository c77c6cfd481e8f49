#include "server/store/sqlite_store.h"

#include "server/store/migrations.h"

namespace server {

SqliteStore::SqliteStore(const std::filesystem::path& file) : db_(file) {
    schemaVersion_ = ApplyMigrations(db_, SchemaMigrations());
}

std::string SqliteStore::ServerInfo(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto query = db_.Prepare("SELECT value FROM server_info WHERE key = ?1");
    query.Bind(1, key);
    return query.Step() ? query.Text(0) : std::string();
}

}  // namespace server
