// The world's string database, as a service: loaded from the content folder's strings/ at start-up.
#pragma once

#include "engine/core/world.h"
#include "engine/strings/string_database.h"

namespace engine {

class LocalizationService : public WorldService {
public:
    StringDatabase& database() { return database_; }
    const StringDatabase& database() const { return database_; }

private:
    StringDatabase database_;
};

}  // namespace engine
