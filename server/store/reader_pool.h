// Read-only connections to the store's file beside its one writer: in WAL mode a reader never waits for
// the writer, and a read inside one transaction sees one snapshot, however many statements it runs.
// Connections are opened as they are needed and kept for the next read.
//
//   ReaderPool readers(file);
//   auto rows = readers.Read([](SqliteDatabase& db) { return ReadTop(db, …); });
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "server/store/sqlite_database.h"

namespace server {

class ReaderPool {
public:
    explicit ReaderPool(std::filesystem::path file) : file_(std::move(file)) {}

    // Runs `read` on a free connection inside one read transaction and returns what it returns.
    template <class Reading>
    auto Read(Reading&& read) {
        // A read that throws drops its connection with whatever state the failure left it in.
        std::unique_ptr<SqliteDatabase> db = Take();
        db->Exec("BEGIN");
        auto result = read(*db);
        db->Exec("COMMIT");
        Give(std::move(db));
        return result;
    }

private:
    std::unique_ptr<SqliteDatabase> Take();
    void Give(std::unique_ptr<SqliteDatabase> db);

    std::filesystem::path file_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SqliteDatabase>> free_;
};

}  // namespace server
