#include "server/store/migrations.h"

#include <sqlite3.h>

#include <string>

#include "server/store/sqlite_database.h"

namespace server {
namespace {

constexpr Migration kMigrations[] = {
    {1,
     "CREATE TABLE server_info ("
     "  key TEXT PRIMARY KEY,"
     "  value TEXT NOT NULL"
     ");"
     "INSERT INTO server_info (key, value) VALUES ('created_at', strftime('%s', 'now'));"},
};

int CurrentVersion(SqliteDatabase& db) {
    auto query = db.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

}  // namespace

std::span<const Migration> SchemaMigrations() { return kMigrations; }

int ApplyMigrations(SqliteDatabase& db, std::span<const Migration> migrations) {
    db.Exec("CREATE TABLE IF NOT EXISTS schema_migrations ("
            "  version INTEGER PRIMARY KEY,"
            "  applied_at INTEGER NOT NULL"
            ")");
    int version = CurrentVersion(db);
    const int known = migrations.empty() ? 0 : migrations.back().version;
    if (version > known)
        throw SqliteError("the database has schema version " + std::to_string(version) + ", newer than this server (" +
                          std::to_string(known) + ")");
    for (const Migration& m : migrations) {
        if (m.version <= version) continue;
        if (m.version != version + 1) throw SqliteError("migration " + std::to_string(m.version) + " is out of order");
        db.Exec("BEGIN IMMEDIATE");
        try {
            db.Exec(m.sql);
            db.Prepare("INSERT INTO schema_migrations (version, applied_at) VALUES (?1, strftime('%s', 'now'))")
                .Bind(1, std::int64_t{m.version})
                .Run();
            db.Exec("COMMIT");
        } catch (const SqliteError& e) {
            // Some failures end the transaction by themselves.
            if (!sqlite3_get_autocommit(db.handle())) db.Exec("ROLLBACK");
            throw SqliteError("migration " + std::to_string(m.version) + " failed: " + e.what());
        }
        version = m.version;
    }
    return version;
}

}  // namespace server
