#include "server/store/migrations.h"

#include <sqlite3.h>

#include <string>

#include "server/store/postgres_database.h"
#include "server/store/sqlite_database.h"

namespace server {
namespace {

constexpr std::string_view kBoardsMigration =
    "CREATE TABLE board_best ("
    "  player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,"
    "  score INTEGER NOT NULL,"
    "  end_time INTEGER NOT NULL,"
    "  updated_at INTEGER NOT NULL"
    ");"
    "CREATE INDEX board_best_by_score ON board_best (score DESC, player_id);"
    "CREATE TABLE board_run_texts ("
    "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  end_time INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, end_time)"
    ") WITHOUT ROWID;"
    "CREATE TABLE board_result_uploads ("
    "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  digest TEXT NOT NULL,"
    "  applied_at INTEGER NOT NULL,"
    "  PRIMARY KEY (player_id, digest)"
    ") WITHOUT ROWID;"
    "CREATE INDEX players_by_total ON players (total_score DESC, id);";


// Adds (+1) or removes (-1) one player's score from its board's counts, as trigger statements over the 17
// levels of board_rank_levels.
#define RANK_COUNT(board, sign, score, player)                                                                  \
    "INSERT INTO board_rank_counts (board, level, bucket, players) "                                           \
    "SELECT " board ", level, " score " >> (4 * level), " sign " FROM board_rank_levels "                     \
    "WHERE level < 16 AND " score " > 0 AND ((" score " >> (4 * level)) & 15) != 0 "                          \
    "ON CONFLICT (board, level, bucket) DO UPDATE SET players = players + excluded.players;"                 \
    "INSERT INTO board_rank_ties (board, score, level, bucket, players) "                                      \
    "SELECT " board ", " score ", level, CASE WHEN level = 16 THEN 0 ELSE " player " >> (4 * level) END, "    \
    sign " FROM board_rank_levels "                                                                            \
    "WHERE " score " > 0 AND (level = 16 OR ((" player " >> (4 * level)) & 15) != 0) "                        \
    "ON CONFLICT (board, score, level, bucket) DO UPDATE SET players = players + excluded.players;"

#define RANK_TRIGGERS(table, board, score, player) RANK_TRIGGERS_NAMED(table, table, board, score, player)
#define RANK_TRIGGERS_NAMED(name, table, board, score, player)                                                  \
    "CREATE TRIGGER " name "_rank_insert AFTER INSERT ON " table " BEGIN "                                      \
    RANK_COUNT(board, "1", "NEW." score, "NEW." player) " END;"                                               \
    "CREATE TRIGGER " name "_rank_delete AFTER DELETE ON " table " BEGIN "                                      \
    RANK_COUNT(board, "-1", "OLD." score, "OLD." player) " END;"                                              \
    "CREATE TRIGGER " name "_rank_update AFTER UPDATE OF " score ", " player " ON " table " "                   \
    "WHEN OLD." score " IS NOT NEW." score " OR OLD." player " IS NOT NEW." player " BEGIN "                   \
    RANK_COUNT(board, "-1", "OLD." score, "OLD." player)                                                      \
    RANK_COUNT(board, "1", "NEW." score, "NEW." player) " END;"

#define RANK_FILL(board, table, score, player)                                                                 \
    "INSERT INTO board_rank_counts (board, level, bucket, players) "                                           \
    "SELECT " board ", l.level, t." score " >> (4 * l.level), COUNT(*) FROM " table " t, board_rank_levels l " \
    "WHERE l.level < 16 AND t." score " > 0 AND ((t." score " >> (4 * l.level)) & 15) != 0 GROUP BY 2, 3;"    \
    "INSERT INTO board_rank_ties (board, score, level, bucket, players) "                                      \
    "SELECT " board ", t." score ", l.level, "                                                                 \
    "CASE WHEN l.level = 16 THEN 0 ELSE t." player " >> (4 * l.level) END, COUNT(*) "                          \
    "FROM " table " t, board_rank_levels l "                                                                   \
    "WHERE t." score " > 0 AND (l.level = 16 OR ((t." player " >> (4 * l.level)) & 15) != 0) GROUP BY 2, 3, 4;"

constexpr const char* kRankCountsMigration =
    "CREATE TABLE board_rank_levels (level INTEGER PRIMARY KEY);"
    "INSERT INTO board_rank_levels (level) VALUES (0), (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), "
    "(11), (12), (13), (14), (15), (16);"
    "CREATE TABLE board_rank_counts ("
    "  board INTEGER NOT NULL, level INTEGER NOT NULL, bucket INTEGER NOT NULL, players INTEGER NOT NULL,"
    "  PRIMARY KEY (board, level, bucket)"
    ") WITHOUT ROWID;"
    "CREATE TABLE board_rank_ties ("
    "  board INTEGER NOT NULL, score INTEGER NOT NULL, level INTEGER NOT NULL, bucket INTEGER NOT NULL,"
    "  players INTEGER NOT NULL,"
    "  PRIMARY KEY (board, score, level, bucket)"
    ") WITHOUT ROWID;"
    RANK_FILL("0", "board_best", "score", "player_id")
    RANK_FILL("1", "players", "total_score", "id")
    RANK_TRIGGERS("board_best", "0", "score", "player_id")
    RANK_TRIGGERS("players", "1", "total_score", "id");

// Bests are verified by replaying their recording: board_best.score stays every counted best (board 0),
// verified_score is the best verified one (board 2, its own count trees). Bests counted before were never
// verified: they stay, unverified.
constexpr const char* kVerifiedBestsMigration =
    "ALTER TABLE board_best ADD COLUMN verified_score INTEGER NOT NULL DEFAULT 0;"
    "CREATE INDEX board_best_by_verified ON board_best (verified_score DESC, player_id);"
    RANK_TRIGGERS_NAMED("board_best_verified", "board_best", "2", "verified_score", "player_id");

#undef RANK_FILL
#undef RANK_TRIGGERS_NAMED
#undef RANK_TRIGGERS
#undef RANK_COUNT

// ---- the same history in PostgreSQL's dialect, where it differs: identity columns for AUTOINCREMENT,
// BIGINT and BYTEA for SQLite's INTEGER and BLOB, lower() indexes for NOCASE, functions for triggers.

constexpr std::string_view kPostgresServerInfo =
    "CREATE TABLE server_info ("
    "  key TEXT PRIMARY KEY,"
    "  value TEXT NOT NULL"
    ");"
    "INSERT INTO server_info (key, value) VALUES ('created_at', extract(epoch FROM now())::bigint::text);";

constexpr std::string_view kPostgresAccounts =
    "CREATE TABLE players ("
    "  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
    "  name TEXT,"
    "  udid TEXT NOT NULL,"
    "  password_hash TEXT,"
    "  email TEXT,"
    "  friend_code TEXT NOT NULL UNIQUE,"
    "  avatar BIGINT NOT NULL DEFAULT 0,"
    "  avatar_version BIGINT NOT NULL DEFAULT 0,"
    "  fish BIGINT NOT NULL DEFAULT 0,"
    "  big_fish BIGINT NOT NULL DEFAULT 0,"
    "  snow BIGINT NOT NULL DEFAULT 0,"
    "  all_bonus BIGINT NOT NULL DEFAULT 0,"
    "  dist DOUBLE PRECISION NOT NULL DEFAULT 0,"
    "  video_count BIGINT NOT NULL DEFAULT 0,"
    "  wait_count BIGINT NOT NULL DEFAULT 0,"
    "  best_score BIGINT NOT NULL DEFAULT 0,"
    "  total_score BIGINT NOT NULL DEFAULT 0,"
    "  play_count BIGINT NOT NULL DEFAULT 0,"
    "  world_high_rank BIGINT NOT NULL DEFAULT 99999999,"
    "  world_total_rank BIGINT NOT NULL DEFAULT 99999999,"
    "  flag_version BIGINT NOT NULL DEFAULT 0,"
    "  last_save_digest TEXT NOT NULL DEFAULT '',"
    "  created_at BIGINT NOT NULL,"
    "  updated_at BIGINT NOT NULL"
    ");"
    "CREATE UNIQUE INDEX players_by_name ON players (lower(name));"
    "CREATE UNIQUE INDEX players_by_email ON players (lower(email));"
    "CREATE TABLE sessions ("
    "  key_hash TEXT PRIMARY KEY,"
    "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  created_at BIGINT NOT NULL,"
    "  last_used_at BIGINT NOT NULL"
    ");"
    "CREATE INDEX sessions_by_player ON sessions (player_id);"
    "CREATE TABLE email_codes ("
    "  id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
    "  email TEXT NOT NULL,"
    "  purpose BIGINT NOT NULL,"
    "  code_hash TEXT NOT NULL,"
    "  created_at BIGINT NOT NULL,"
    "  expires_at BIGINT NOT NULL,"
    "  attempts BIGINT NOT NULL DEFAULT 0,"
    "  verified_at BIGINT,"
    "  used BIGINT NOT NULL DEFAULT 0"
    ");"
    "CREATE INDEX email_codes_by_email ON email_codes (lower(email), id);"
    "CREATE TABLE login_failures ("
    "  subject TEXT PRIMARY KEY,"
    "  failures BIGINT NOT NULL,"
    "  locks BIGINT NOT NULL,"
    "  locked_until BIGINT NOT NULL,"
    "  updated_at BIGINT NOT NULL"
    ");"
    "CREATE TABLE player_flags ("
    "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  flag BIGINT NOT NULL,"
    "  value BIGINT NOT NULL,"
    "  PRIMARY KEY (player_id, flag)"
    ");"
    "CREATE TABLE avatar_pictures ("
    "  player_id BIGINT PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,"
    "  version BIGINT NOT NULL,"
    "  jpeg BYTEA NOT NULL"
    ");";

constexpr std::string_view kPostgresBoards =
    "CREATE TABLE board_best ("
    "  player_id BIGINT PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,"
    "  score BIGINT NOT NULL,"
    "  end_time BIGINT NOT NULL,"
    "  updated_at BIGINT NOT NULL"
    ");"
    "CREATE INDEX board_best_by_score ON board_best (score DESC, player_id);"
    "CREATE TABLE board_run_texts ("
    "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  end_time BIGINT NOT NULL,"
    "  PRIMARY KEY (player_id, end_time)"
    ");"
    "CREATE TABLE board_result_uploads ("
    "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  digest TEXT NOT NULL,"
    "  applied_at BIGINT NOT NULL,"
    "  PRIMARY KEY (player_id, digest)"
    ");"
    "CREATE INDEX players_by_total ON players (total_score DESC, id);";

constexpr std::string_view kPostgresDigests =
    "CREATE TABLE board_run_digests ("
    "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  digest TEXT NOT NULL,"
    "  PRIMARY KEY (player_id, digest)"
    ");"
    "CREATE TABLE board_total_sequences ("
    "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  device TEXT NOT NULL,"
    "  counted BIGINT NOT NULL,"
    "  PRIMARY KEY (player_id, device)"
    ");"
    "ALTER TABLE sessions ADD COLUMN udid TEXT NOT NULL DEFAULT '';";

constexpr std::string_view kPostgresEquipment =
    "CREATE TABLE player_equipment ("
    "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  page BIGINT NOT NULL,"
    "  item BIGINT NOT NULL,"
    "  added_at BIGINT NOT NULL,"
    "  PRIMARY KEY (player_id, page, item)"
    ");";

// A column default stamps new digests here, where SQLite needs a trigger.
constexpr std::string_view kPostgresPruneStamps =
    "ALTER TABLE board_run_digests ADD COLUMN counted_at BIGINT NOT NULL DEFAULT 0;"
    "UPDATE board_run_digests SET counted_at = extract(epoch FROM now())::bigint;"
    "ALTER TABLE board_run_digests ALTER COLUMN counted_at SET DEFAULT extract(epoch FROM now())::bigint;"
    "CREATE INDEX email_codes_by_expiry ON email_codes (expires_at);"
    "CREATE INDEX sessions_by_use ON sessions (last_used_at);";

// The same count trees as SQLite's migration 8. board_rank_move moves one player's score on a board (none
// for a new or a deleted row) in one statement per tree: nodes whose count does not change (those the old
// and the new score share) are not touched, and the others are locked in key order, so two transactions
// never wait for each other in a circle; each scored table has a trigger function calling it.
#define PG_RANK_FILL(board, table, score, player)                                                              \
    "INSERT INTO board_rank_counts (board, level, bucket, players) "                                           \
    "SELECT " board ", l.level, t." score " >> (4 * l.level), COUNT(*) FROM " table " t, board_rank_levels l " \
    "WHERE l.level < 16 AND t." score " > 0 AND ((t." score " >> (4 * l.level)) & 15) <> 0 GROUP BY 2, 3;"    \
    "INSERT INTO board_rank_ties (board, score, level, bucket, players) "                                      \
    "SELECT " board ", t." score ", l.level, "                                                                 \
    "CASE WHEN l.level = 16 THEN 0 ELSE t." player " >> (4 * l.level) END, COUNT(*) "                          \
    "FROM " table " t, board_rank_levels l "                                                                   \
    "WHERE t." score " > 0 AND (l.level = 16 OR ((t." player " >> (4 * l.level)) & 15) <> 0) GROUP BY 2, 3, 4;"

#define PG_RANK_TRIGGERS(table, board, score, player) PG_RANK_TRIGGERS_NAMED(table, table, board, score, player)
#define PG_RANK_TRIGGERS_NAMED(name, table, board, score, player)                                              \
    "CREATE FUNCTION " name "_rank() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "                            \
    "  IF TG_OP = 'INSERT' THEN PERFORM board_rank_move(" board ", NULL, NULL, NEW." score ", NEW." player ");" \
    "  ELSIF TG_OP = 'DELETE' THEN PERFORM board_rank_move(" board ", OLD." score ", OLD." player ", NULL, NULL);" \
    "  ELSE PERFORM board_rank_move(" board ", OLD." score ", OLD." player ", NEW." score ", NEW." player ");"   \
    "  END IF;"                                                                                                \
    "  RETURN NULL;"                                                                                           \
    "END $$;"                                                                                                  \
    "CREATE TRIGGER " name "_rank_change AFTER INSERT OR DELETE ON " table " "                                 \
    "FOR EACH ROW EXECUTE FUNCTION " name "_rank();"                                                          \
    "CREATE TRIGGER " name "_rank_update AFTER UPDATE OF " score ", " player " ON " table " FOR EACH ROW "     \
    "WHEN (OLD." score " IS DISTINCT FROM NEW." score " OR OLD." player " IS DISTINCT FROM NEW." player ") "   \
    "EXECUTE FUNCTION " name "_rank();"

constexpr std::string_view kPostgresRankCounts =
    "CREATE TABLE board_rank_levels (level INTEGER PRIMARY KEY);"
    "INSERT INTO board_rank_levels (level) SELECT generate_series(0, 16);"
    "CREATE TABLE board_rank_counts ("
    "  board INTEGER NOT NULL, level INTEGER NOT NULL, bucket BIGINT NOT NULL, players BIGINT NOT NULL,"
    "  PRIMARY KEY (board, level, bucket)"
    ");"
    "CREATE TABLE board_rank_ties ("
    "  board INTEGER NOT NULL, score BIGINT NOT NULL, level INTEGER NOT NULL, bucket BIGINT NOT NULL,"
    "  players BIGINT NOT NULL,"
    "  PRIMARY KEY (board, score, level, bucket)"
    ");"
    "CREATE FUNCTION board_rank_move(p_board INTEGER, p_old BIGINT, p_old_player BIGINT, p_new BIGINT, "
    "                                p_new_player BIGINT) RETURNS void LANGUAGE sql AS $$"
    "  INSERT INTO board_rank_counts AS c (board, level, bucket, players) "
    "  SELECT p_board, l.level, s.score >> (4 * l.level), SUM(s.sign) "
    "  FROM board_rank_levels l, (VALUES (p_old, -1::bigint), (p_new, 1::bigint)) AS s (score, sign) "
    "  WHERE l.level < 16 AND s.score > 0 AND ((s.score >> (4 * l.level)) & 15) <> 0 "
    "  GROUP BY 2, 3 HAVING SUM(s.sign) <> 0 ORDER BY 2, 3 "
    "  ON CONFLICT (board, level, bucket) DO UPDATE SET players = c.players + excluded.players;"
    "  INSERT INTO board_rank_ties AS t (board, score, level, bucket, players) "
    "  SELECT p_board, s.score, l.level, CASE WHEN l.level = 16 THEN 0 ELSE s.player >> (4 * l.level) END, "
    "         SUM(s.sign) "
    "  FROM board_rank_levels l, "
    "       (VALUES (p_old, p_old_player, -1::bigint), (p_new, p_new_player, 1::bigint)) AS s (score, player, sign) "
    "  WHERE s.score > 0 AND (l.level = 16 OR ((s.player >> (4 * l.level)) & 15) <> 0) "
    "  GROUP BY 2, 3, 4 HAVING SUM(s.sign) <> 0 ORDER BY 2, 3, 4 "
    "  ON CONFLICT (board, score, level, bucket) DO UPDATE SET players = t.players + excluded.players;"
    "$$;"
    PG_RANK_FILL("0", "board_best", "score", "player_id")
    PG_RANK_FILL("1", "players", "total_score", "id")
    PG_RANK_TRIGGERS("board_best", "0", "score", "player_id")
    PG_RANK_TRIGGERS("players", "1", "total_score", "id");

constexpr std::string_view kPostgresVerifiedBests =
    "ALTER TABLE board_best ADD COLUMN verified_score BIGINT NOT NULL DEFAULT 0;"
    "CREATE INDEX board_best_by_verified ON board_best (verified_score DESC, player_id);"
    PG_RANK_TRIGGERS_NAMED("board_best_verified", "board_best", "2", "verified_score", "player_id");

// The fill alone, for a bulk load written with the triggers off.
constexpr std::string_view kPostgresRankFill =
    PG_RANK_FILL("0", "board_best", "score", "player_id")
    PG_RANK_FILL("2", "board_best", "verified_score", "player_id")
    PG_RANK_FILL("1", "players", "total_score", "id");

#undef PG_RANK_FILL
#undef PG_RANK_TRIGGERS_NAMED
#undef PG_RANK_TRIGGERS

constexpr std::string_view kPostgresFriends =
    "CREATE TABLE friend_relations ("
    "  low_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  high_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
    "  from_id BIGINT NOT NULL,"
    "  status BIGINT NOT NULL,"
    "  comment TEXT NOT NULL,"
    "  sent_at BIGINT NOT NULL,"
    "  accepted_at BIGINT,"
    "  low_nickname TEXT NOT NULL,"
    "  high_nickname TEXT NOT NULL,"
    "  PRIMARY KEY (low_id, high_id),"
    "  CHECK (low_id < high_id),"
    "  CHECK (from_id = low_id OR from_id = high_id),"
    "  CHECK (status IN (0, 1))"
    ");"
    "CREATE INDEX friend_relations_by_high ON friend_relations (high_id);"
    "CREATE INDEX friend_relations_by_sent ON friend_relations (status, sent_at);";

constexpr Migration kMigrations[] = {
    {1,
     "CREATE TABLE server_info ("
     "  key TEXT PRIMARY KEY,"
     "  value TEXT NOT NULL"
     ");"
     "INSERT INTO server_info (key, value) VALUES ('created_at', strftime('%s', 'now'));",
     kPostgresServerInfo},
    // Accounts: players with their server copy of progress, sessions (only a hash of each key is kept),
    // e-mail codes (hashed), login failure counters, unlock flags and avatar pictures.
    {2,
     "CREATE TABLE players ("
     "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
     "  name TEXT UNIQUE COLLATE NOCASE,"
     "  udid TEXT NOT NULL,"
     "  password_hash TEXT,"
     "  email TEXT UNIQUE COLLATE NOCASE,"
     "  friend_code TEXT NOT NULL UNIQUE,"
     "  avatar INTEGER NOT NULL DEFAULT 0,"
     "  avatar_version INTEGER NOT NULL DEFAULT 0,"
     "  fish INTEGER NOT NULL DEFAULT 0,"
     "  big_fish INTEGER NOT NULL DEFAULT 0,"
     "  snow INTEGER NOT NULL DEFAULT 0,"
     "  all_bonus INTEGER NOT NULL DEFAULT 0,"
     "  dist REAL NOT NULL DEFAULT 0,"
     "  video_count INTEGER NOT NULL DEFAULT 0,"
     "  wait_count INTEGER NOT NULL DEFAULT 0,"
     "  best_score INTEGER NOT NULL DEFAULT 0,"
     "  total_score INTEGER NOT NULL DEFAULT 0,"
     "  play_count INTEGER NOT NULL DEFAULT 0,"
     "  world_high_rank INTEGER NOT NULL DEFAULT 99999999,"
     "  world_total_rank INTEGER NOT NULL DEFAULT 99999999,"
     "  flag_version INTEGER NOT NULL DEFAULT 0,"
     "  last_save_digest TEXT NOT NULL DEFAULT '',"
     "  created_at INTEGER NOT NULL,"
     "  updated_at INTEGER NOT NULL"
     ");"
     "CREATE TABLE sessions ("
     "  key_hash TEXT PRIMARY KEY,"
     "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  created_at INTEGER NOT NULL,"
     "  last_used_at INTEGER NOT NULL"
     ");"
     "CREATE INDEX sessions_by_player ON sessions (player_id);"
     "CREATE TABLE email_codes ("
     "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
     "  email TEXT NOT NULL COLLATE NOCASE,"
     "  purpose INTEGER NOT NULL,"
     "  code_hash TEXT NOT NULL,"
     "  created_at INTEGER NOT NULL,"
     "  expires_at INTEGER NOT NULL,"
     "  attempts INTEGER NOT NULL DEFAULT 0,"
     "  verified_at INTEGER,"
     "  used INTEGER NOT NULL DEFAULT 0"
     ");"
     "CREATE INDEX email_codes_by_email ON email_codes (email, id);"
     "CREATE TABLE login_failures ("
     "  subject TEXT PRIMARY KEY,"
     "  failures INTEGER NOT NULL,"
     "  locks INTEGER NOT NULL,"
     "  locked_until INTEGER NOT NULL,"
     "  updated_at INTEGER NOT NULL"
     ");"
     "CREATE TABLE player_flags ("
     "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  flag INTEGER NOT NULL,"
     "  value INTEGER NOT NULL,"
     "  PRIMARY KEY (player_id, flag)"
     ");"
     "CREATE TABLE avatar_pictures ("
     "  player_id INTEGER PRIMARY KEY REFERENCES players(id) ON DELETE CASCADE,"
     "  version INTEGER NOT NULL,"
     "  jpeg BLOB NOT NULL"
     ");",
     kPostgresAccounts},
    // World boards: verified best scores, the run texts and result uploads already counted, and the
    // indexes the ranks are counted from (the totals live on the players' rows).
    {3, kBoardsMigration, kPostgresBoards},
    // Run texts counted by their digest (two runs may end in the same second), the devices' running totals
    // (a resent increment counts once), and the device a session was given to (an idle session's device can
    // take its account back). Version 3's board_run_texts and board_result_uploads are no longer written.
    {4,
     "CREATE TABLE board_run_digests ("
     "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  digest TEXT NOT NULL,"
     "  PRIMARY KEY (player_id, digest)"
     ") WITHOUT ROWID;"
     "CREATE TABLE board_total_sequences ("
     "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  device TEXT NOT NULL,"
     "  counted INTEGER NOT NULL,"
     "  PRIMARY KEY (player_id, device)"
     ") WITHOUT ROWID;"
     "ALTER TABLE sessions ADD COLUMN udid TEXT NOT NULL DEFAULT '';",
     kPostgresDigests},
    // Names are unique in their case-folded normal form (the key), not only in ASCII letter case.
    {5,
     "ALTER TABLE players ADD COLUMN name_key TEXT;"
     "UPDATE players SET name_key = lower(name);"
     "CREATE UNIQUE INDEX players_by_name_key ON players (name_key);"},
    // The equipment each player owns (page and item number); the flags have lived in player_flags since 2.
    {6,
     "CREATE TABLE player_equipment ("
     "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  page INTEGER NOT NULL,"
     "  item INTEGER NOT NULL,"
     "  added_at INTEGER NOT NULL,"
     "  PRIMARY KEY (player_id, page, item)"
     ") WITHOUT ROWID;",
     kPostgresEquipment},
    // When each run digest was counted, so pruning can age them (a trigger stamps new ones; the ones kept
    // so far count from now).
    {7,
     "ALTER TABLE board_run_digests ADD COLUMN counted_at INTEGER NOT NULL DEFAULT 0;"
     "UPDATE board_run_digests SET counted_at = strftime('%s', 'now');"
     "CREATE TRIGGER board_run_digests_counted AFTER INSERT ON board_run_digests BEGIN"
     "  UPDATE board_run_digests SET counted_at = strftime('%s', 'now')"
     "  WHERE player_id = NEW.player_id AND digest = NEW.digest;"
     "END;"
     "CREATE INDEX email_codes_by_expiry ON email_codes (expires_at);"
     "CREATE INDEX sessions_by_use ON sessions (last_used_at);",
     kPostgresPruneStamps},
    // The counts a rank needs, so a rank costs the same at any board size: per board (0 best, 1 total) a
    // tree over the score's hex digits (a node counts the players under it; nodes of digit 0 are never
    // read and not kept) and, per score, the same tree over player numbers with the players at that score
    // (level 16), for the order of ties. Triggers keep them in the transaction that changes a score.
    {8, kRankCountsMigration, kPostgresRankCounts},
    // Friends: one row per pair of players (the lower number first, so a pair has one relation whoever
    // asked), pending (0) until accepted (1); each side's private nickname for the other.
    {9,
     "CREATE TABLE friend_relations ("
     "  low_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  high_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  from_id INTEGER NOT NULL,"
     "  status INTEGER NOT NULL,"
     "  comment TEXT NOT NULL,"
     "  sent_at INTEGER NOT NULL,"
     "  accepted_at INTEGER,"
     "  low_nickname TEXT NOT NULL,"
     "  high_nickname TEXT NOT NULL,"
     "  PRIMARY KEY (low_id, high_id),"
     "  CHECK (low_id < high_id),"
     "  CHECK (from_id = low_id OR from_id = high_id),"
     "  CHECK (status IN (0, 1))"
     ");"
     "CREATE INDEX friend_relations_by_high ON friend_relations (high_id);"
     "CREATE INDEX friend_relations_by_sent ON friend_relations (status, sent_at);",
     kPostgresFriends},
    // The flood limits' counts (new accounts and mails per address, friend requests per player), kept here
    // so every server process on one database counts against the same limit.
    {10,
     "CREATE TABLE flood_counts ("
     "  key TEXT PRIMARY KEY,"
     "  window_start INTEGER NOT NULL,"
     "  window_end INTEGER NOT NULL,"
     "  count INTEGER NOT NULL"
     ") WITHOUT ROWID;"
     "CREATE INDEX flood_counts_by_end ON flood_counts (window_end);",
     "CREATE TABLE flood_counts ("
     "  key TEXT PRIMARY KEY,"
     "  window_start BIGINT NOT NULL,"
     "  window_end BIGINT NOT NULL,"
     "  count BIGINT NOT NULL"
     ");"
     "CREATE INDEX flood_counts_by_end ON flood_counts (window_end);"},
    // Test accounts: made only by the developer routes, and the only accounts those routes may delete.
    {11,
     "ALTER TABLE players ADD COLUMN is_test INTEGER NOT NULL DEFAULT 0 CHECK (is_test IN (0, 1));"
     "CREATE INDEX players_test ON players (id) WHERE is_test = 1;",
     "ALTER TABLE players ADD COLUMN is_test SMALLINT NOT NULL DEFAULT 0 CHECK (is_test IN (0, 1));"
     "CREATE INDEX players_test ON players (id) WHERE is_test = 1;"},
    // Verified bests (see kVerifiedBestsMigration).
    {12, kVerifiedBestsMigration, kPostgresVerifiedBests},
    // The daily run: one seed a UTC day, chosen by the first server to need it, and each player's best
    // verified run of the day with its ghost track ("" when it was over the cap). Pruning keeps a week.
    {13,
     "CREATE TABLE daily_seeds ("
     "  day TEXT PRIMARY KEY,"
     "  seed INTEGER NOT NULL,"
     "  created_at INTEGER NOT NULL"
     ") WITHOUT ROWID;"
     "CREATE TABLE daily_best ("
     "  day TEXT NOT NULL,"
     "  player_id INTEGER NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  score INTEGER NOT NULL,"
     "  track TEXT NOT NULL,"
     "  updated_at INTEGER NOT NULL,"
     "  PRIMARY KEY (day, player_id)"
     ") WITHOUT ROWID;"
     "CREATE INDEX daily_best_by_score ON daily_best (day, score DESC, player_id);"
     "CREATE INDEX daily_best_by_player ON daily_best (player_id);",
     "CREATE TABLE daily_seeds ("
     "  day TEXT PRIMARY KEY,"
     "  seed BIGINT NOT NULL,"
     "  created_at BIGINT NOT NULL"
     ");"
     "CREATE TABLE daily_best ("
     "  day TEXT NOT NULL,"
     "  player_id BIGINT NOT NULL REFERENCES players(id) ON DELETE CASCADE,"
     "  score BIGINT NOT NULL,"
     "  track TEXT NOT NULL,"
     "  updated_at BIGINT NOT NULL,"
     "  PRIMARY KEY (day, player_id)"
     ");"
     "CREATE INDEX daily_best_by_score ON daily_best (day, score DESC, player_id);"
     "CREATE INDEX daily_best_by_player ON daily_best (player_id);"},
};

// The refusal to run on a database that a newer server has migrated.
std::string NewerThanThis(int version, int known) {
    return "the database has schema version " + std::to_string(version) + ", newer than this server (" +
           std::to_string(known) + ")";
}

int KnownVersion(std::span<const Migration> migrations) { return migrations.empty() ? 0 : migrations.back().version; }

// Every server process of one PostgreSQL database migrates under this lock.
constexpr std::int64_t kMigrationLock = 0x666c6f65626f6c74;  // "floebolt"

int CurrentVersion(SqliteDatabase& db) {
    auto query = db.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

}  // namespace

std::string_view PostgresRankFill() { return kPostgresRankFill; }

std::span<const Migration> SchemaMigrations() { return kMigrations; }

int ApplyMigrations(SqliteDatabase& db, std::span<const Migration> migrations) {
    db.Exec("CREATE TABLE IF NOT EXISTS schema_migrations ("
            "  version INTEGER PRIMARY KEY,"
            "  applied_at INTEGER NOT NULL"
            ")");
    int version = CurrentVersion(db);
    const int known = KnownVersion(migrations);
    if (version > known) throw SqliteError(NewerThanThis(version, known));
    for (const Migration& m : migrations) {
        if (m.version <= version) continue;
        if (m.version != version + 1) throw SqliteError("migration " + std::to_string(m.version) + " is out of order");
        db.Exec("BEGIN IMMEDIATE");
        try {
            db.Exec(m.sql);
            db.Prepare("INSERT INTO schema_migrations (version, applied_at) VALUES (?1, strftime('%s', 'now'))")
                .Bind(1, std::int64_t{m.version})
                .Run();
            db.Exec("COMMIT");
        } catch (const SqliteError& e) {
            // Some failures end the transaction by themselves.
            if (!sqlite3_get_autocommit(db.handle())) db.Exec("ROLLBACK");
            throw SqliteError("migration " + std::to_string(m.version) + " failed: " + e.what());
        }
        version = m.version;
    }
    return version;
}

int ApplyMigrations(PostgresConnection& db, std::span<const Migration> migrations) {
    db.Query("SELECT pg_advisory_lock($1)", PostgresParams().Add(kMigrationLock));
    const auto unlock = [&] { db.Query("SELECT pg_advisory_unlock($1)", PostgresParams().Add(kMigrationLock)); };
    try {
        db.Exec("CREATE TABLE IF NOT EXISTS schema_migrations ("
                "  version INTEGER PRIMARY KEY,"
                "  applied_at BIGINT NOT NULL"
                ")");
        int version = static_cast<int>(db.Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations").Int(0, 0));
        const int known = KnownVersion(migrations);
        if (version > known) throw PostgresError(NewerThanThis(version, known));
        for (const Migration& m : migrations) {
            if (m.version <= version) continue;
            if (m.version != version + 1) throw PostgresError("migration " + std::to_string(m.version) + " is out of order");
            db.Exec("BEGIN");
            try {
                db.Exec(m.postgres());
                db.Query("INSERT INTO schema_migrations (version, applied_at) "
                         "VALUES ($1, extract(epoch FROM now())::bigint)",
                         PostgresParams().Add(m.version));
                db.Exec("COMMIT");
            } catch (const PostgresError& e) {
                db.Exec("ROLLBACK");
                throw PostgresError("migration " + std::to_string(m.version) + " failed: " + e.what());
            }
            version = m.version;
        }
        unlock();
        return version;
    } catch (...) {
        try {
            if (db.healthy()) unlock();
        } catch (const PostgresError&) {
            // The connection closes with the failure; the lock goes with it.
        }
        throw;
    }
}

}  // namespace server
