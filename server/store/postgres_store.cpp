/*
 * Keeps players, avatars, merged saves, sessions, e-mail codes, wrong-password counters and flood
 * counts in PostgreSQL. Each method borrows a connection from `pool_`: `Use` serves single
 * statements and UseSession's read with its follow-up write, `Transaction` the work whose steps
 * must hold together. Conditions mostly sit inside the SQL, so the number of changed rows or a
 * RETURNING row tells the caller what happened, even when several processes act at once. The
 * object itself holds only the pool and the schema version. The clock is the caller's: times
 * arrive as arguments.
 */
#include "server/store/postgres_store.h"

#include <algorithm>

#include "server/store/migrations.h"
#include "server/store/player_columns.h"

namespace server {
namespace {

// The class of the advisory locks taken per e-mail address (the second key is the address's hash).
constexpr int kEmailCodeLock = 1;

}  // namespace

// The pool is built before the body runs, so the migrations already go through one of its
// connections. An exception from either step leaves the constructor, so a store that exists has
// its schema applied and `schemaVersion_` set.
PostgresStore::PostgresStore(const std::string& conninfo, int connections) : pool_(conninfo, connections) {
    schemaVersion_ = pool_.Use([](PostgresConnection& db) { return ApplyMigrations(db, SchemaMigrations()); });
}

std::string PostgresStore::ServerInfo(const std::string& key) {
    return pool_.Use([&](PostgresConnection& db) {
        const auto rows = db.Query("SELECT value FROM server_info WHERE key = $1", PostgresParams().Add(key));
        // A missing key and a key stored with an empty value both come back as an empty string.
        return rows.empty() ? std::string() : rows.Text(0, 0);
    });
}

// ---- players

std::optional<std::int64_t> PostgresStore::CreatePlayer(const std::string& udid, const std::string& friendCode,
                                                        std::int64_t now) {
    return InsertPlayer(udid, friendCode, now, false);
}

// Test players all carry the same udid; the is_test column, set through the last argument, is what
// marks them.
std::optional<std::int64_t> PostgresStore::CreateTestPlayer(const std::string& friendCode, std::int64_t now) {
    return InsertPlayer("test-account", friendCode, now, true);
}

// The default name contains the id, which exists only after the insert, so the player is made in
// two statements within one transaction and nobody sees the row without its name. The catch stands
// outside the transaction: a constraint broken by either statement ends the whole attempt and
// becomes nullopt, which doesn't say which constraint it was.
std::optional<std::int64_t> PostgresStore::InsertPlayer(const std::string& udid, const std::string& friendCode,
                                                        std::int64_t now, bool isTest) {
    try {
        return pool_.Transaction([&](PostgresConnection& db) {
            const std::int64_t id = db.Query("INSERT INTO players (udid, friend_code, created_at, updated_at, is_test) "
                                             "VALUES ($1, $2, $3, $3, $4) RETURNING id",
                                             PostgresParams().Add(udid).Add(friendCode).Add(now).Add(
                                                 std::int64_t{isTest ? 1 : 0}))
                                        .Int(0, 0);
            // Id 42 gives the name 'Tobble 0000042' and the key 'tobble 0000042'; id 12345678
            // keeps its eight digits. The macro's CASE is needed because lpad would cut a longer
            // number down to seven characters. Name and key must change together, since
            // PlayerByName looks at the key alone.
            db.Run("UPDATE players SET name = 'Tobble ' || " PG_SEVEN_DIGITS("id") ", "
                   "name_key = 'tobble ' || " PG_SEVEN_DIGITS("id") " WHERE id = $1",
                   PostgresParams().Add(id));
            return std::optional<std::int64_t>(id);
        });
    } catch (const PostgresConstraintError&) {
        return std::nullopt;
    }
}

// Shared by the four lookups; `Key` is a template parameter because ids are integers and the other
// keys are strings. The statement must select PLAYER_COLUMNS, which ReadPlayerColumns expects, and
// take the key as $1. Only the first row is read, and no row gives nullopt.
template <class Key>
std::optional<PlayerRecord> PostgresStore::FindPlayer(std::string_view sql, const Key& key) {
    return pool_.Use([&](PostgresConnection& db) -> std::optional<PlayerRecord> {
        const auto rows = db.Query(sql, PostgresParams().Add(key));
        if (rows.empty()) return std::nullopt;
        return ReadPlayerColumns(PostgresRow{rows, 0});
    });
}

std::optional<PlayerRecord> PostgresStore::PlayerById(std::int64_t id) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE id = $1", id);
}

// `nameKey` must already be folded the way it was stored: it is compared as it stands, while
// PlayerByEmail folds both sides with lower().
std::optional<PlayerRecord> PostgresStore::PlayerByName(const std::string& nameKey) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE name_key = $1", nameKey);
}

std::optional<PlayerRecord> PostgresStore::PlayerByEmail(const std::string& email) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE lower(email) = lower($1)", email);
}

std::optional<PlayerRecord> PostgresStore::PlayerByFriendCode(const std::string& code) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE friend_code = $1", code);
}

// False means either that no player has this id (no row changed) or that a constraint refused the
// new values; in both cases the old name and key remain. Callers that need to tell the two apart
// must look the player up.
bool PostgresStore::RenamePlayer(std::int64_t id, const std::string& name, const std::string& nameKey, std::int64_t now) {
    try {
        return pool_.Use([&](PostgresConnection& db) {
            return db.Run("UPDATE players SET name = $2, name_key = $3, updated_at = $4 WHERE id = $1",
                          PostgresParams().Add(id).Add(name).Add(nameKey).Add(now)) == 1;
        });
    } catch (const PostgresConstraintError&) {
        return false;
    }
}

bool PostgresStore::SetPassword(std::int64_t id, const std::string& hash, const std::optional<std::string>& email,
                                std::int64_t now) {
    try {
        return pool_.Use([&](PostgresConnection& db) {
            // Without an address the email column is left out of the statement, so a plain
            // password change keeps the stored address instead of clearing it. A constraint error
            // in the other branch leaves the old password in place too, as both columns are set by
            // one statement.
            if (email)
                return db.Run("UPDATE players SET password_hash = $2, email = $3, updated_at = $4 WHERE id = $1",
                              PostgresParams().Add(id).Add(hash).Add(*email).Add(now)) == 1;
            return db.Run("UPDATE players SET password_hash = $2, updated_at = $3 WHERE id = $1",
                          PostgresParams().Add(id).Add(hash).Add(now)) == 1;
        });
    } catch (const PostgresConstraintError&) {
        return false;
    }
}

// As with RenamePlayer, false covers both an unknown id and a code refused by a constraint, and
// the previous code then stays valid.
bool PostgresStore::SetFriendCode(std::int64_t id, const std::string& code, std::int64_t now) {
    try {
        return pool_.Use([&](PostgresConnection& db) {
            return db.Run("UPDATE players SET friend_code = $2, updated_at = $3 WHERE id = $1",
                          PostgresParams().Add(id).Add(code).Add(now)) == 1;
        });
    } catch (const PostgresConstraintError&) {
        return false;
    }
}

// The version is raised inside the UPDATE rather than read and written back, so two changes at
// once give two different versions. Returns the new version, or 0 for an unknown player. A picture
// stored earlier is not deleted.
int PostgresStore::SetAvatarIndex(std::int64_t id, int index, std::int64_t now) {
    return pool_.Use([&](PostgresConnection& db) {
        const auto rows = db.Query("UPDATE players SET avatar = $2, avatar_version = avatar_version + 1, updated_at = $3 "
                                   "WHERE id = $1 RETURNING avatar_version",
                                   PostgresParams().Add(id).Add(index).Add(now));
        return rows.empty() ? 0 : static_cast<int>(rows.Int(0, 0));
    });
}

int PostgresStore::SetAvatarPicture(std::int64_t id, std::span<const std::uint8_t> jpeg, std::int64_t now) {
    return pool_.Transaction([&](PostgresConnection& db) {
        // Avatar -1 stands for an own picture instead of an index. This update comes first because
        // it locks the player's row until the commit: two uploads for one player take turns, and
        // the picture saved last carries the same version as the player's row.
        const auto rows = db.Query("UPDATE players SET avatar = -1, avatar_version = avatar_version + 1, updated_at = $2 "
                                   "WHERE id = $1 RETURNING avatar_version",
                                   PostgresParams().Add(id).Add(now));
        const int version = rows.empty() ? 0 : static_cast<int>(rows.Int(0, 0));
        // There is one picture row per player, so a new upload replaces the old bytes and version
        // together.
        db.Run("INSERT INTO avatar_pictures (player_id, version, jpeg) VALUES ($1, $2, $3) "
               "ON CONFLICT (player_id) DO UPDATE SET version = excluded.version, jpeg = excluded.jpeg",
               PostgresParams().Add(id).Add(version).AddBlob(jpeg));
        return version;
    });
}

// Reads the picture without looking at the player's avatar column, so a picture replaced by
// SetAvatarIndex can still be returned here.
std::optional<std::vector<std::uint8_t>> PostgresStore::AvatarPicture(std::int64_t id) {
    return pool_.Use([&](PostgresConnection& db) -> std::optional<std::vector<std::uint8_t>> {
        const auto rows = db.Query("SELECT jpeg FROM avatar_pictures WHERE player_id = $1", PostgresParams().Add(id));
        if (rows.empty()) return std::nullopt;
        return rows.Blob(0, 0);
    });
}

// Merges a save so that no counter goes down: with 120 fish stored, an upload of 90 leaves 120 and
// one of 150 makes it 150. Each counter is compared by itself, so the result may mix values from
// several saves. False means that the digest equals the last one applied, or that there is no such
// player. If the same save arrives twice at once, the second update waits for the row, checks the
// digest again and changes nothing.
bool PostgresStore::ApplySaveUpload(std::int64_t id, const SaveFields& u, const std::string& digest, std::int64_t now) {
    return pool_.Use([&](PostgresConnection& db) {
        return db.Run("UPDATE players SET "
                      "  fish = GREATEST(fish, $2), big_fish = GREATEST(big_fish, $3), snow = GREATEST(snow, $4),"
                      "  all_bonus = GREATEST(all_bonus, $5), dist = GREATEST(dist, $6),"
                      "  video_count = GREATEST(video_count, $7), wait_count = GREATEST(wait_count, $8),"
                      "  play_count = GREATEST(play_count, $9), last_save_digest = $10, updated_at = $11 "
                      "WHERE id = $1 AND last_save_digest <> $10",
                      PostgresParams().Add(id).Add(u.fish).Add(u.bigFish).Add(u.snow).Add(u.allBonus).Add(u.dist)
                          .Add(u.videoCount).Add(u.waitCount).Add(u.playCount).Add(digest).Add(now)) == 1;
    });
}

namespace {

// Takes the first two columns of each row as integers and keeps the row order, so the query
// decides both the meaning of the pair and the sorting.
std::vector<std::pair<int, int>> Pairs(const PostgresRows& rows) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < rows.size(); ++i)
        pairs.emplace_back(static_cast<int>(rows.Int(i, 0)), static_cast<int>(rows.Int(i, 1)));
    return pairs;
}

}  // namespace

std::vector<std::pair<int, int>> PostgresStore::PlayerFlags(std::int64_t id) {
    return pool_.Use([&](PostgresConnection& db) {
        return Pairs(db.Query("SELECT flag, value FROM player_flags WHERE player_id = $1 ORDER BY flag",
                              PostgresParams().Add(id)));
    });
}

// Raises flags and never lowers them. With flag 3 stored at 5, a value of 4 changes no row and 7
// changes one; a flag not stored yet is inserted and counts as grown whatever its value. Each pair
// has its own statement, so a flag may appear twice in the list and the larger value wins.
int PostgresStore::MergePlayerFlags(std::int64_t id, const std::vector<std::pair<int, int>>& flags, std::int64_t now) {
    return pool_.Transaction([&](PostgresConnection& db) {
        // Counted inside the lambda so that a transaction run again after a deadlock starts from
        // zero.
        int grown = 0;
        for (const auto& [flag, value] : flags)
            grown += db.Run("INSERT INTO player_flags (player_id, flag, value) VALUES ($1, $2, $3) "
                            "ON CONFLICT (player_id, flag) DO UPDATE SET value = excluded.value "
                            "WHERE excluded.value > player_flags.value",
                            PostgresParams().Add(id).Add(flag).Add(value));
        // The version goes up once per call, however many flags grew, and stays put when none did,
        // so an unchanged version means unchanged flags.
        if (grown > 0)
            db.Run("UPDATE players SET flag_version = flag_version + 1, updated_at = $2 WHERE id = $1",
                   PostgresParams().Add(id).Add(now));
        // Read after the update in the same transaction, so it includes the increment above. 0
        // means that there is no such player.
        const auto version = db.Query("SELECT flag_version FROM players WHERE id = $1", PostgresParams().Add(id));
        return version.empty() ? 0 : static_cast<int>(version.Int(0, 0));
    });
}

std::vector<std::pair<int, int>> PostgresStore::PlayerEquipment(std::int64_t id) {
    return pool_.Use([&](PostgresConnection& db) {
        return Pairs(db.Query("SELECT page, item FROM player_equipment WHERE player_id = $1 ORDER BY page, item",
                              PostgresParams().Add(id)));
    });
}

// Only adds. An item the player already has is skipped and keeps its first added_at, so sending
// the same list again is harmless, and either all new items are stored or none.
void PostgresStore::AddPlayerEquipment(std::int64_t id, const std::vector<std::pair<int, int>>& items, std::int64_t now) {
    pool_.Transaction([&](PostgresConnection& db) {
        for (const auto& [page, item] : items)
            db.Run("INSERT INTO player_equipment (player_id, page, item, added_at) VALUES ($1, $2, $3, $4) "
                   "ON CONFLICT (player_id, page, item) DO NOTHING",
                   PostgresParams().Add(id).Add(page).Add(item).Add(now));
    });
}

// ---- sessions

void PostgresStore::CreateSession(std::int64_t playerId, const std::string& keyHash, std::int64_t now,
                                  const std::string& udid) {
    pool_.Use([&](PostgresConnection& db) {
        // $3 fills both times: a new session counts as used at its creation, which gives
        // UseSession a starting point for the idle time.
        db.Run("INSERT INTO sessions (key_hash, player_id, created_at, last_used_at, udid) VALUES ($1, $2, $3, $3, $4)",
               PostgresParams().Add(keyHash).Add(playerId).Add(now).Add(udid));
    });
}

// Finds the player of a session last used at `notUsedBefore` or later; an older session gives
// nullopt but is not deleted here.
std::optional<std::int64_t> PostgresStore::UseSession(const std::string& keyHash, std::int64_t now,
                                                      std::int64_t notUsedBefore) {
    return pool_.Use([&](PostgresConnection& db) -> std::optional<std::int64_t> {
        const auto rows = db.Query("SELECT player_id, last_used_at FROM sessions WHERE key_hash = $1 AND last_used_at >= $2",
                                   PostgresParams().Add(keyHash).Add(notUsedBefore));
        if (rows.empty()) return std::nullopt;
        // Writing only when the stored time is at least kSessionUseSeconds old spares most
        // requests a write. The stored time can therefore lag behind the real last use by almost
        // that long, so the idle limit behind `notUsedBefore` must be clearly longer. The
        // condition on last_used_at keeps a request with an earlier `now` from moving the time
        // back.
        if (now - rows.Int(0, 1) >= kSessionUseSeconds)
            db.Run("UPDATE sessions SET last_used_at = $2 WHERE key_hash = $1 AND last_used_at < $2",
                   PostgresParams().Add(keyHash).Add(now));
        return rows.Int(0, 0);
    });
}

std::optional<std::int64_t> PostgresStore::TakeBackSession(const std::string& keyHash, const std::string& udid) {
    return pool_.Use([&](PostgresConnection& db) -> std::optional<std::int64_t> {
        // Checking and deleting are one statement, so of two callers with the same key only one
        // gets the player id. The test for an empty udid keeps sessions stored without one from
        // matching a caller who also sends none.
        const auto rows = db.Query("DELETE FROM sessions WHERE key_hash = $1 AND udid = $2 AND udid <> '' "
                                   "RETURNING player_id",
                                   PostgresParams().Add(keyHash).Add(udid));
        if (rows.empty()) return std::nullopt;
        return rows.Int(0, 0);
    });
}

// Ends every session of the player except the one with `keepKeyHash`; a hash that matches none of
// them ends them all.
void PostgresStore::EndSessions(std::int64_t playerId, const std::string& keepKeyHash) {
    pool_.Use([&](PostgresConnection& db) {
        db.Run("DELETE FROM sessions WHERE player_id = $1 AND key_hash <> $2",
               PostgresParams().Add(playerId).Add(keepKeyHash));
    });
}

// ---- e-mail codes

std::optional<std::int64_t> PostgresStore::AddEmailCode(const std::string& email, int purpose,
                                                        const std::string& codeHash, std::int64_t now,
                                                        std::int64_t expiresAt, int resendSeconds) {
    return pool_.Transaction([&](PostgresConnection& db) -> std::optional<std::int64_t> {
        // No row to lock before the first code: the address (its folded form) is locked instead, until the
        // commit, and the insert's own snapshot, taken after the lock, sees any code added before it.
        db.Query("SELECT pg_advisory_xact_lock($1, hashtext(lower($2)))", PostgresParams().Add(kEmailCodeLock).Add(email));
        // Inserts only if the newest code for the address is at least `resendSeconds` old. With 60
        // seconds and a code created at 1000, a request at 1059 inserts nothing and returns
        // nullopt, while one at 1060 succeeds. The purpose is not part of the test, so a code for
        // one purpose also delays a code for another.
        const auto rows = db.Query(
            "INSERT INTO email_codes (email, purpose, code_hash, created_at, expires_at) "
            "SELECT $1, $2::bigint, $3, $4::bigint, $5::bigint WHERE NOT EXISTS ("
            "SELECT 1 FROM (SELECT created_at FROM email_codes WHERE lower(email) = lower($1) ORDER BY id DESC LIMIT 1) "
            "AS newest WHERE $4::bigint - newest.created_at < $6::bigint) "
            "RETURNING id",
            PostgresParams().Add(email).Add(purpose).Add(codeHash).Add(now).Add(expiresAt).Add(resendSeconds));
        if (rows.empty()) return std::nullopt;
        return rows.Int(0, 0);
    });
}

// Returns the newest code whatever its purpose and state: expired, used up or already used codes
// come back too, and the caller must judge the fields.
std::optional<EmailCodeRecord> PostgresStore::LatestEmailCode(const std::string& email) {
    return pool_.Use([&](PostgresConnection& db) -> std::optional<EmailCodeRecord> {
        const auto rows = db.Query(
            "SELECT id, purpose, code_hash, created_at, expires_at, attempts, verified_at, used FROM email_codes "
            "WHERE lower(email) = lower($1) ORDER BY id DESC LIMIT 1",
            PostgresParams().Add(email));
        if (rows.empty()) return std::nullopt;
        EmailCodeRecord r;
        r.id = rows.Int(0, 0);
        r.purpose = static_cast<int>(rows.Int(0, 1));
        r.codeHash = rows.Text(0, 2);
        r.createdAt = rows.Int(0, 3);
        r.expiresAt = rows.Int(0, 4);
        r.attempts = static_cast<int>(rows.Int(0, 5));
        // A null means not verified yet, so the field keeps its default rather than receiving a
        // time.
        if (!rows.IsNull(0, 6)) r.verifiedAt = rows.Int(0, 6);
        r.used = rows.Int(0, 7) != 0;
        return r;
    });
}

// Counts an attempt before the code is compared. Test and increment are one statement, so parallel
// guesses can't pass the limit: with a limit of 5, attempts going from 4 to 5 returns true and the
// next call false. An unknown id is false as well.
bool PostgresStore::TakeEmailCodeAttempt(std::int64_t codeId, int limit) {
    return pool_.Use([&](PostgresConnection& db) {
        return db.Run("UPDATE email_codes SET attempts = attempts + 1 WHERE id = $1 AND attempts < $2",
                      PostgresParams().Add(codeId).Add(limit)) == 1;
    });
}

// Gives back the attempt that TakeEmailCodeAttempt counted, so a correct entry doesn't use one up:
// 3 attempts become 2, and 0 stays 0. A repeated call keeps the first verification time.
void PostgresStore::MarkEmailCodeVerified(std::int64_t codeId, std::int64_t now) {
    pool_.Use([&](PostgresConnection& db) {
        db.Run("UPDATE email_codes SET verified_at = COALESCE(verified_at, $2), attempts = GREATEST(attempts - 1, 0) "
               "WHERE id = $1",
               PostgresParams().Add(codeId).Add(now));
    });
}

// Lets a code be spent once: of two calls at the same time, one changes the row and gets true, the
// other finds `used` set and gets false. Only `used` is tested, so expiry and verification are for
// the caller to check beforehand.
bool PostgresStore::UseEmailCode(std::int64_t codeId) {
    return pool_.Use([&](PostgresConnection& db) {
        return db.Run("UPDATE email_codes SET used = 1 WHERE id = $1 AND used = 0", PostgresParams().Add(codeId)) == 1;
    });
}

// ---- wrong-password counters

namespace {

// Overwrites the whole record with the given values and adds nothing to the stored counts, so the
// caller must have computed the new totals.
constexpr const char* kPutLoginFailure =
    "INSERT INTO login_failures (subject, failures, locks, locked_until, updated_at) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (subject) DO UPDATE SET failures = excluded.failures, locks = excluded.locks, "
    "locked_until = excluded.locked_until, updated_at = excluded.updated_at";

// The order of the Add calls must match $1 to $5 in kPutLoginFailure; both users of that statement
// build their parameters here.
PostgresParams LoginFailureParams(const std::string& subject, const LoginFailureRecord& r, std::int64_t now) {
    return PostgresParams().Add(subject).Add(r.failures).Add(r.locks).Add(r.lockedUntil).Add(now);
}

}  // namespace

std::optional<LoginFailureRecord> PostgresStore::LoginFailure(const std::string& subject) {
    return pool_.Use([&](PostgresConnection& db) -> std::optional<LoginFailureRecord> {
        const auto rows = db.Query("SELECT failures, locks, locked_until FROM login_failures WHERE subject = $1",
                                   PostgresParams().Add(subject));
        if (rows.empty()) return std::nullopt;
        return LoginFailureRecord{static_cast<int>(rows.Int(0, 0)), static_cast<int>(rows.Int(0, 1)), rows.Int(0, 2)};
    });
}

// Writes without reading first. A change that depends on the stored counts belongs in
// CountLoginAttempt, which holds the row's lock between the read and the write.
void PostgresStore::PutLoginFailure(const std::string& subject, const LoginFailureRecord& r, std::int64_t now) {
    pool_.Use([&](PostgresConnection& db) { db.Run(kPutLoginFailure, LoginFailureParams(subject, r, now)); });
}

// Hands the current record to `change`, which edits it in place and returns whether to store it;
// that answer is also the result. The callback may run more than once, as a deadlocked transaction
// is repeated, so it should work only from the record it is given and have no effects that add up.
bool PostgresStore::CountLoginAttempt(const std::string& subject, std::int64_t now,
                                      const std::function<bool(LoginFailureRecord&)>& change) {
    return pool_.Transaction([&](PostgresConnection& db) {
        // The row exists first, so the lock below holds also for a subject's first attempts at once.
        db.Run("INSERT INTO login_failures (subject, failures, locks, locked_until, updated_at) "
               "VALUES ($1, 0, 0, 0, $2) ON CONFLICT (subject) DO NOTHING",
               PostgresParams().Add(subject).Add(now));
        // FOR UPDATE waits for any other attempt on this subject to commit and then reads its
        // result, so attempts are counted one after another and none is lost.
        const auto rows = db.Query("SELECT failures, locks, locked_until FROM login_failures WHERE subject = $1 "
                                   "FOR UPDATE",
                                   PostgresParams().Add(subject));
        LoginFailureRecord r{static_cast<int>(rows.Int(0, 0)), static_cast<int>(rows.Int(0, 1)), rows.Int(0, 2)};
        if (!change(r)) return false;
        db.Run(kPutLoginFailure, LoginFailureParams(subject, r, now));
        return true;
    });
}

// ---- flood counts

bool PostgresStore::CountFloods(const std::vector<FloodCount>& counts, std::int64_t now) {
    // The keys are locked in one order, so two counts of overlapping keys wait rather than deadlock.
    std::vector<const FloodCount*> sorted;
    // Sorting pointers leaves the caller's vector in its order and copies no keys. Each key should
    // be listed once: a repeated key would read the same count twice and go up by only one.
    for (const FloodCount& c : counts) sorted.push_back(&c);
    std::sort(sorted.begin(), sorted.end(), [](const FloodCount* a, const FloodCount* b) { return a->key < b->key; });
    // Works in two passes: the first locks and tests all keys, the second writes. A single key at
    // its limit thus refuses the whole request without using up the allowance of the others.
    return pool_.Transaction([&](PostgresConnection& db) {
        std::vector<FloodWindow> windows;
        for (const FloodCount* c : sorted) {
            // A new row starts and ends at `now` with a count of 0, which gives the locking read
            // below a row to hold even for a key not seen before.
            db.Run("INSERT INTO flood_counts (key, window_start, window_end, count) VALUES ($1, $2, $2, 0) "
                   "ON CONFLICT (key) DO NOTHING",
                   PostgresParams().Add(c->key).Add(now));
            const auto rows = db.Query("SELECT window_start, window_end, count FROM flood_counts WHERE key = $1 FOR UPDATE",
                                       PostgresParams().Add(c->key));
            windows.push_back(CurrentFloodWindow(FloodWindow{rows.Int(0, 0), rows.Int(0, 1), rows.Int(0, 2)}, now,
                                                 c->windowSeconds));
            // With a limit of 5, a count of 4 passes and is stored as 5 below; the next request in
            // that window finds 5 and is refused.
            if (windows.back().count >= c->limit) return false;  // nothing counted; a row made above is an ended window
        }
        // `windows[i]` belongs to `sorted[i]`, as the first pass filled it in the same order. The
        // row locks are still held, so writing count + 1 can't overwrite another request's
        // increment.
        for (std::size_t i = 0; i < sorted.size(); ++i)
            db.Run("UPDATE flood_counts SET window_start = $2, window_end = $3, count = $4 WHERE key = $1",
                   PostgresParams().Add(sorted[i]->key).Add(windows[i].start).Add(windows[i].end).Add(windows[i].count + 1));
        return true;
    });
}

// Removes the row instead of zeroing it: LoginFailure then returns nullopt, and the next
// CountLoginAttempt starts again from zeros, with the number of locks forgotten too.
void PostgresStore::ClearLoginFailure(const std::string& subject) {
    pool_.Use([&](PostgresConnection& db) {
        db.Run("DELETE FROM login_failures WHERE subject = $1", PostgresParams().Add(subject));
    });
}

}  // namespace server
