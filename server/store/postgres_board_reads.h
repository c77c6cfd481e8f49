// Board reads the PostgreSQL store's other parts share (postgres_store_boards.cpp).
#pragma once

#include <cstdint>

#include "server/store/board_records.h"
#include "server/store/postgres_database.h"

namespace server {

// The player's row on a board: name, score and world rank (99999999 and 0 while not on it).
BoardRow ReadPlayerRow(PostgresConnection& db, BoardKind kind, std::int64_t playerId);

}  // namespace server
