// The schema's history: numbered migrations applied in order, each in its own transaction, each once.
// A later change appends a migration; a released one is never edited.
#pragma once

#include <span>
#include <string_view>

namespace server {

class SqliteDatabase;

struct Migration {
    int version;           // 1, 2, 3… without gaps
    std::string_view sql;  // statements separated by ";"
};

// The migrations of this build, in order.
std::span<const Migration> SchemaMigrations();

// Brings the database up to the last migration of `migrations` and returns its schema version. A database
// whose version is newer than this build knows is refused (SqliteError), as is a failing migration, which
// leaves the database at the version before it.
int ApplyMigrations(SqliteDatabase& db, std::span<const Migration> migrations);

}  // namespace server
