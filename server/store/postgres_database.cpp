/*
 * Wraps libpq: values are collected as text or raw bytes, sent with a statement, and the reply is
 * read back from its text form. Query goes through a per-connection cache of prepared statements,
 * and a failed Exec or Query ends in ThrowResult, which turns the reply into an exception. The
 * pool lends a connection to one holder at a time: Take reuses a free one or opens another below
 * the limit, and Give puts it back or, handed null, frees its place. One mutex guards both the
 * free list and the open count.
 */
#include "server/store/postgres_database.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>

namespace server {
namespace {

// libpq ends its messages with a newline, trimmed here so that the text fits inside a longer one.
std::string ErrorOf(pg_conn* conn) {
    std::string message = conn ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

[[noreturn]] void ThrowResult(pg_result* result, pg_conn* conn) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = result ? PQresultErrorMessage(result) : ErrorOf(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    if (message.empty()) message = ErrorOf(conn);
    const std::string sqlState = state ? state : "";
    // SQLSTATE and message are copied before this, since their text lives in the result being
    // freed. PQclear accepts null.
    PQclear(result);
    // Class 23: integrity constraint violations (a UNIQUE key taken, a foreign key missing).
    if (sqlState.starts_with("23")) throw PostgresConstraintError(message, sqlState);
    throw PostgresError(message, sqlState);
}

}  // namespace

bool IsPostgresUri(std::string_view text) { return text.starts_with("postgresql://") || text.starts_with("postgres://"); }

PostgresParams& PostgresParams::Add(std::int64_t value) {
    values_.emplace_back(std::to_string(value));
    binary_.push_back(0);
    return *this;
}

PostgresParams& PostgresParams::Add(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;  // shortest text that reads back the same
    values_.emplace_back(std::string(text, end));
    binary_.push_back(0);
    return *this;
}

PostgresParams& PostgresParams::Add(std::string_view text) {
    values_.emplace_back(std::string(text));
    binary_.push_back(0);
    return *this;
}

PostgresParams& PostgresParams::AddBlob(std::span<const std::uint8_t> bytes) {
    values_.emplace_back(std::string(bytes.begin(), bytes.end()));
    binary_.push_back(1);
    return *this;
}

PostgresParams& PostgresParams::AddNull() {
    values_.emplace_back(std::nullopt);
    // The flag is pushed for a NULL too: Query passes values and flags as parallel arrays, so they
    // must stay equally long.
    binary_.push_back(0);
    return *this;
}

PostgresRows::~PostgresRows() { PQclear(result_); }

int PostgresRows::size() const { return PQntuples(result_); }

int PostgresRows::changed() const {
    // libpq gives the count as text, and an empty string for commands that have none, which
    // becomes 0.
    const char* count = PQcmdTuples(result_);
    return count && *count ? std::atoi(count) : 0;
}

std::int64_t PostgresRows::Int(int row, int column) const {
    const char* text = PQgetvalue(result_, row, column);
    std::int64_t value = 0;
    // Without leading digits the value stays 0, so a SQL NULL, which arrives as empty text, reads
    // as 0; IsNull tells the two apart.
    std::from_chars(text, text + PQgetlength(result_, row, column), value);
    return value;
}

std::string PostgresRows::Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column)));
}

double PostgresRows::Double(int row, int column) const {
    const char* text = PQgetvalue(result_, row, column);
    double value = 0;
    std::from_chars(text, text + PQgetlength(result_, row, column), value);
    return value;
}

std::vector<std::uint8_t> PostgresRows::Blob(int row, int column) const {
    std::size_t length = 0;
    // Replies are requested in text form, so a bytea comes escaped: "\x0aff" becomes the two bytes
    // 0a and ff. libpq allocates the buffer, hence PQfreemem.
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)), &length);
    if (!bytes) throw PostgresError("cannot read a bytea value");
    std::vector<std::uint8_t> out(bytes, bytes + length);
    PQfreemem(bytes);
    return out;
}

bool PostgresRows::IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

PostgresConnection::PostgresConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        // The reason is copied before PQfinish frees it. The connection must be closed here,
        // because the destructor does not run when a constructor throws.
        const std::string message = ErrorOf(conn_);
        PQfinish(conn_);
        conn_ = nullptr;
        throw PostgresError("cannot connect to the database: " + message);
    }
    // Notices (a table that already exists…) are not the server's log material.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    Exec("SET client_min_messages = warning; SET TIME ZONE 'UTC'");
}

PostgresConnection::~PostgresConnection() { PQfinish(conn_); }

bool PostgresConnection::healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

void PostgresConnection::Exec(std::string_view sql) {
    const std::string text(sql);
    pg_result* result = PQexec(conn_, text.c_str());
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) ThrowResult(result, conn_);
    PQclear(result);
}

PostgresRows PostgresConnection::Query(std::string_view sql, const PostgresParams& params) {
    const std::string text(sql);
    std::vector<const char*> values;
    std::vector<int> lengths;
    for (const auto& value : params.values_) {
        // A null pointer means SQL NULL to libpq. The pointers borrow from `params`, which
        // outlives the call.
        values.push_back(value ? value->data() : nullptr);
        lengths.push_back(value ? static_cast<int>(value->size()) : 0);
    }
    const int count = static_cast<int>(values.size());
    const std::string* name = Prepared(text, count);
    pg_result* result =
        name ? PQexecPrepared(conn_, name->c_str(), count, values.data(), lengths.data(), params.binary_.data(), 0)
             : PQexecParams(conn_, text.c_str(), count, nullptr, values.data(), lengths.data(), params.binary_.data(), 0);
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) ThrowResult(result, conn_);
    return PostgresRows(result);
}

const std::string* PostgresConnection::Prepared(const std::string& text, int parameters) {
    // The returned pointer stays valid as the map grows, since unordered_map does not move its
    // elements on a rehash.
    if (const auto found = prepared_.find(text); found != prepared_.end()) return &found->second;
    if (prepared_.size() >= kMaxPrepared) return nullptr;
    // Entries are not removed, so size + 1 is an unused number: the first text gets 1, the last
    // 256. A failed prepare throws before the insert and leaves its number free.
    std::string name = "floebolt_" + std::to_string(prepared_.size() + 1);
    pg_result* made = PQprepare(conn_, name.c_str(), text.c_str(), parameters, nullptr);
    if (!made || PQresultStatus(made) != PGRES_COMMAND_OK) ThrowResult(made, conn_);
    PQclear(made);
    return &prepared_.emplace(text, std::move(name)).first->second;
}

void PostgresPool::Lease::Abandon() {
    if (!connection_) return;
    if (connection_->healthy()) {
        try {
            // Outside a transaction ROLLBACK only draws a warning, so Use can come through here as
            // well.
            connection_->Exec("ROLLBACK");
            return;
        } catch (const PostgresError&) {
        }
    }
    connection_.reset();  // broken: the next Take opens a new one
}

std::unique_ptr<PostgresConnection> PostgresPool::Take() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return !free_.empty() || open_ < size_; });
    if (!free_.empty()) {
        auto connection = std::move(free_.back());
        free_.pop_back();
        return connection;
    }
    // The place is claimed before unlocking, so with size 4 and 3 open, a second caller waits
    // instead of opening a fifth. Connecting itself runs unlocked, to let others take and give
    // meanwhile.
    ++open_;
    lock.unlock();
    try {
        return std::make_unique<PostgresConnection>(conninfo_);
    } catch (...) {
        lock.lock();
        // Gives the claimed place back and wakes a waiter, which could otherwise sleep on although
        // it may now open a connection.
        --open_;
        freed_.notify_one();
        throw;
    }
}

void PostgresPool::Give(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        // Null comes from a lease that dropped its broken connection: only the count falls, and
        // the waiter woken below may open a replacement.
        if (connection) free_.push_back(std::move(connection));
        else --open_;
    }
    freed_.notify_one();
}

}  // namespace server
