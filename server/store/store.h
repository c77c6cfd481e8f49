// What the services keep and ask for, independent of the database underneath. Each later service adds
// the operations it needs here and in the SQLite implementation.
#pragma once

#include <string>

namespace server {

class Store {
public:
    virtual ~Store() = default;

    // The schema version the store runs at.
    virtual int schemaVersion() const = 0;
    // A small value kept by the server about itself ("created_at"); empty when absent.
    virtual std::string ServerInfo(const std::string& key) = 0;
};

}  // namespace server
