// A thin owner of PostgreSQL connections (libpq) and a small pool of them. As with SQLite, every value
// reaches SQL through a parameter ($1, $2…); statement texts are constants of the code.
//
//   PostgresPool pool("postgresql:///floebolt?host=/run/postgresql", 4);
//   auto id = pool.Transaction([&](PostgresConnection& db) {
//       return db.Query("INSERT … RETURNING id", PostgresParams().Add(now)).Int(0, 0);
//   });
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace server {

class PostgresError : public std::runtime_error {
public:
    PostgresError(const std::string& what, std::string sqlState = {})
        : std::runtime_error(what), sqlState_(std::move(sqlState)) {}
    // The five-character SQLSTATE; empty when the failure was not the server's answer (a lost connection).
    const std::string& sqlState() const { return sqlState_; }
    // A deadlock or a serialization failure: the transaction may simply be run again.
    bool retryable() const { return sqlState_ == "40001" || sqlState_ == "40P01"; }

private:
    std::string sqlState_;
};

// A statement broke a constraint (a UNIQUE name or code already taken): callers may answer it as a refusal.
class PostgresConstraintError : public PostgresError {
public:
    using PostgresError::PostgresError;
};

// The values of one statement, in the order of $1, $2…; sent as text, except blobs (binary).
class PostgresParams {
public:
    PostgresParams& Add(std::int64_t value);
    PostgresParams& Add(int value) { return Add(std::int64_t{value}); }
    PostgresParams& Add(double value);
    PostgresParams& Add(std::string_view text);
    PostgresParams& Add(const std::string& text) { return Add(std::string_view(text)); }
    PostgresParams& Add(const char* text) { return Add(std::string_view(text)); }
    PostgresParams& AddBlob(std::span<const std::uint8_t> bytes);
    PostgresParams& AddNull();

private:
    friend class PostgresConnection;
    std::vector<std::optional<std::string>> values_;
    std::vector<int> binary_;
};

// The rows of one statement's reply, in text form.
class PostgresRows {
public:
    explicit PostgresRows(pg_result* result) : result_(result) {}
    ~PostgresRows();
    PostgresRows(PostgresRows&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    PostgresRows(const PostgresRows&) = delete;
    PostgresRows& operator=(const PostgresRows&) = delete;

    int size() const;
    bool empty() const { return size() == 0; }
    // Rows changed by an INSERT, UPDATE or DELETE (with RETURNING too).
    int changed() const;

    std::int64_t Int(int row, int column) const;
    std::string Text(int row, int column) const;
    double Double(int row, int column) const;
    std::vector<std::uint8_t> Blob(int row, int column) const;  // a bytea column
    bool IsNull(int row, int column) const;

private:
    pg_result* result_;
};

// One row of a reply, read by column number alone (for readers both stores share).
struct PostgresRow {
    const PostgresRows& rows;
    int row;
    std::int64_t Int(int column) const { return rows.Int(row, column); }
    std::string Text(int column) const { return rows.Text(row, column); }
    double Double(int column) const { return rows.Double(row, column); }
};

class PostgresConnection {
public:
    // Connects (a URI "postgresql://…" or "key=value" words); throws PostgresError with the reason.
    explicit PostgresConnection(const std::string& conninfo);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs constant SQL, possibly several statements (schema, transactions).
    void Exec(std::string_view sql);
    // Runs one statement with its values.
    PostgresRows Query(std::string_view sql, const PostgresParams& params = {});
    // The rows the statement changed.
    int Run(std::string_view sql, const PostgresParams& params = {}) { return Query(sql, params).changed(); }
    // False once the connection to the server is lost.
    bool healthy() const;

private:
    // Each statement text is parsed and planned once per connection, then only bound and run. The texts
    // are the code's own constants; past the cap a text runs unprepared.
    static constexpr std::size_t kMaxPrepared = 256;
    const std::string* Prepared(const std::string& text, int parameters);

    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;  // statement text -> its name here
};

// A few connections to one database, shared by the request threads: a caller waits while all are busy.
class PostgresPool {
public:
    PostgresPool(std::string conninfo, int size) : conninfo_(std::move(conninfo)), size_(size < 1 ? 1 : size) {}

    // Runs `work` on a connection in one transaction and returns what it returns. A deadlock or a
    // serialization failure runs it again (a few times); any other failure rolls back and throws.
    template <class Work>
    auto Transaction(Work&& work, std::string_view begin = "BEGIN") {
        for (int attempt = 1;; ++attempt) {
            Lease lease(*this);
            try {
                lease->Exec(begin);
                if constexpr (std::is_void_v<decltype(work(*lease))>) {
                    work(*lease);
                    lease->Exec("COMMIT");
                    return;
                } else {
                    auto result = work(*lease);
                    lease->Exec("COMMIT");
                    return result;
                }
            } catch (const PostgresError& e) {
                lease.Abandon();
                if (!e.retryable() || attempt >= kAttempts) throw;
            } catch (...) {
                lease.Abandon();
                throw;
            }
        }
    }

    // Runs `work` on a connection without a transaction of its own (one statement commits by itself).
    template <class Work>
    auto Use(Work&& work) {
        Lease lease(*this);
        try {
            return work(*lease);
        } catch (...) {
            lease.Abandon();
            throw;
        }
    }

    static constexpr int kAttempts = 8;

private:
    // One connection held for one piece of work; given back when done.
    class Lease {
    public:
        explicit Lease(PostgresPool& pool) : pool_(pool), connection_(pool.Take()) {}
        ~Lease() { pool_.Give(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PostgresConnection* operator->() { return connection_.get(); }
        PostgresConnection& operator*() { return *connection_; }
        // After a failure: rolls back what is open, and drops the connection when it is broken.
        void Abandon();

    private:
        PostgresPool& pool_;
        std::unique_ptr<PostgresConnection> connection_;
    };

    std::unique_ptr<PostgresConnection> Take();
    void Give(std::unique_ptr<PostgresConnection> connection);

    std::string conninfo_;
    int size_;
    std::mutex mutex_;
    std::condition_variable freed_;
    int open_ = 0;  // connections made and not dropped, free or lent
    std::vector<std::unique_ptr<PostgresConnection>> free_;
};

// "postgresql://…" or "postgres://…": a database setting names PostgreSQL.
bool IsPostgresUri(std::string_view text);

}  // namespace server
