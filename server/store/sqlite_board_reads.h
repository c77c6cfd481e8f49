// Board reads the SQLite store's other parts share (sqlite_store_boards.cpp).
#pragma once

#include <cstdint>

#include "server/store/board_records.h"
#include "server/store/sqlite_database.h"

namespace server {

// The player's row on a board: name, score and world rank (99999999 and 0 while not on it).
BoardRow ReadPlayerRow(SqliteDatabase& db, BoardKind kind, std::int64_t playerId);

}  // namespace server
