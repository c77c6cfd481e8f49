// The store on one SQLite file (WAL). One connection, used by one request at a time.
#pragma once

#include <filesystem>
#include <mutex>

#include "server/store/sqlite_database.h"
#include "server/store/store.h"

namespace server {

class SqliteStore : public Store {
public:
    // Opens the file and applies the migrations; throws SqliteError when either fails.
    explicit SqliteStore(const std::filesystem::path& file);

    // Takes no lock, so the value must not change once threads share the store.
    int schemaVersion() const override { return schemaVersion_; }
    std::string ServerInfo(const std::string& key) override;

private:
    std::mutex mutex_;
    SqliteDatabase db_;
    int schemaVersion_ = 0;
};

}  // namespace server
