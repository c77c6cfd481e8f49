// A thin owner of one SQLite connection and its prepared statements. Every value reaches SQL through a
// bound parameter; statement texts are constants of the code, never built from input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A statement broke a constraint (a UNIQUE name or code already taken): callers may answer it as a refusal.
class SqliteConstraintError : public SqliteError {
public:
    using SqliteError::SqliteError;
};

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are numbered from 1, as in SQL's "?1".
    SqliteStatement& Bind(int index, std::int64_t value);
    SqliteStatement& Bind(int index, std::string_view text);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& BindBlob(int index, std::span<const std::uint8_t> bytes);
    SqliteStatement& BindNull(int index);

    // True while a row is ready; false when the statement is done.
    bool Step();
    // Runs a statement that returns no rows.
    void Run();
    void Reset();

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    double Double(int column) const;
    std::vector<std::uint8_t> Blob(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteDatabase {
public:
    // Opens (creating when missing) the database file; WAL journal, foreign keys on, a busy time-out.
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs constant SQL (schema, pragmas, transactions); throws SqliteError.
    void Exec(std::string_view sql);
    SqliteStatement Prepare(std::string_view sql) { return SqliteStatement(db_, sql); }
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int Changes() const;
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace server
