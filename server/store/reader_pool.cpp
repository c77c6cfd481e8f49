/*
 * Keeps idle connections as a stack behind a mutex and opens a new one when the stack is empty.
 */
#include "server/store/reader_pool.h"

namespace server {

std::unique_ptr<SqliteDatabase> ReaderPool::Take() {
    {
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            auto db = std::move(free_.back());
            free_.pop_back();
            return db;
        }
    }
    // Opened after the lock is released, so a slow open delays no other reader.
    auto db = std::make_unique<SqliteDatabase>(file_);
    db->Exec("PRAGMA query_only = ON");
    return db;
}

void ReaderPool::Give(std::unique_ptr<SqliteDatabase> db) {
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(db));
}

}  // namespace server
