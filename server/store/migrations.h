// The schema's history: numbered migrations applied in order, each in its own transaction, each once, by
// either store. A later change appends a migration; a released one is never edited. A migration has one
// text for both databases where the SQL is the same, and a PostgreSQL text of its own where the dialects
// differ (types, triggers, case-blind keys).
#pragma once

#include <span>
#include <string_view>

namespace server {

class PostgresConnection;
class SqliteDatabase;

struct Migration {
    int version;           // 1, 2, 3… without gaps
    std::string_view sql;  // statements separated by ";"
    std::string_view postgresSql = {};  // empty: `sql` holds for PostgreSQL too

    std::string_view postgres() const { return postgresSql.empty() ? sql : postgresSql; }
};

// The migrations of this build, in order.
std::span<const Migration> SchemaMigrations();

// Brings the database up to the last migration of `migrations` and returns its schema version. A database
// whose version is newer than this build knows is refused (SqliteError), as is a failing migration, which
// leaves the database at the version before it.
int ApplyMigrations(SqliteDatabase& db, std::span<const Migration> migrations);
// PostgreSQL's statements that fill empty rank count trees from the scored rows, as the migration that
// made the trees did: for a bulk load written with the rank triggers off.
std::string_view PostgresRankFill();

// The same on PostgreSQL (PostgresError). Processes starting together take turns: one migrates, the others
// then find the schema current.
int ApplyMigrations(PostgresConnection& db, std::span<const Migration> migrations);

}  // namespace server
