/*
 * Keeps player accounts, save progress, flags, equipment, sessions, e-mail codes and the login and
 * flood counters in one SQLite database. Once the constructor has migrated the schema, work on db_
 * runs under mutex_, because an open transaction and the count of changed rows belong to the
 * connection, not to a thread; only the look in UseSession goes through readers_ instead. A change
 * made of one statement relies on that statement being atomic, while a change made of several runs
 * between BEGIN IMMEDIATE and COMMIT. Expected refusals come back as nullopt, false or 0, and
 * other database errors leave as exceptions.
 */
#include "server/store/sqlite_store.h"

#include <sqlite3.h>

#include "server/store/migrations.h"
#include "server/store/player_columns.h"

namespace server {
namespace {

PlayerRecord ReadPlayer(const SqliteStatement& q) { return ReadPlayerColumns(q); }

// These two overloads let the FindPlayer template bind a text key or a number key with the same
// call.
void Bind(SqliteStatement& q, int index, const std::string& value) { q.Bind(index, std::string_view(value)); }
void Bind(SqliteStatement& q, int index, std::int64_t value) { q.Bind(index, value); }

}  // namespace

// The migrations run here, before any other method can be called, so the statements below can
// count on the migrated schema. If they throw, no store comes into being.
SqliteStore::SqliteStore(const std::filesystem::path& file) : file_(file), db_(file), readers_(file) {
    schemaVersion_ = ApplyMigrations(db_, SchemaMigrations());
}

std::string SqliteStore::ServerInfo(const std::string& key) {
    std::lock_guard lock(mutex_);
    // A missing key gives an empty string, so the caller can't tell it from a key stored with an
    // empty value. The statement is declared after the lock and so is destroyed before the mutex
    // is released; the other methods keep this order too.
    auto query = db_.Prepare("SELECT value FROM server_info WHERE key = ?1");
    query.Bind(1, key);
    return query.Step() ? query.Text(0) : std::string();
}

// ---- players

std::optional<std::int64_t> SqliteStore::CreatePlayer(const std::string& udid, const std::string& friendCode,
                                                      std::int64_t now) {
    // InsertPlayer takes mutex_ itself. The mutex is not recursive, so this wrapper and
    // CreateTestPlayer must not lock it first.
    return InsertPlayer(udid, friendCode, now, false);
}

std::optional<std::int64_t> SqliteStore::CreateTestPlayer(const std::string& friendCode, std::int64_t now) {
    // Test players all carry the same udid text; the is_test column set by the last argument marks
    // them.
    return InsertPlayer("test-account", friendCode, now, true);
}

// Adds the row first and names it second, because the default name contains the id that the insert
// hands out: id 42 becomes "Tobble 0000042" with the key "tobble 0000042". Both steps share a
// transaction, so other connections never see the unnamed row. Returns nullopt when either step
// breaks a constraint, for example a value that is already taken.
std::optional<std::int64_t> SqliteStore::InsertPlayer(const std::string& udid, const std::string& friendCode,
                                                      std::int64_t now, bool isTest) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock now, so the transaction can't fail halfway when it turns from
    // reading to writing. It stands before the try because there is nothing to roll back if it
    // fails.
    db_.Exec("BEGIN IMMEDIATE");
    try {
        auto insert = db_.Prepare("INSERT INTO players (udid, friend_code, created_at, updated_at, is_test) "
                                  "VALUES (?1, ?2, ?3, ?3, ?4) RETURNING id");
        insert.Bind(1, udid).Bind(2, friendCode).Bind(3, now).Bind(4, std::int64_t{isTest ? 1 : 0});
        const std::int64_t id = insert.Step() ? insert.Int(0) : 0;
        // The single step left the statement waiting on its RETURNING row. SQLite refuses to
        // COMMIT while a writing statement is still active, so it is reset first.
        insert.Reset();
        db_.Prepare("UPDATE players SET name = printf('Tobble %07d', id), name_key = printf('tobble %07d', id) "
                    "WHERE id = ?1")
            .Bind(1, id)
            .Run();
        db_.Exec("COMMIT");
        return id;
    } catch (const SqliteConstraintError&) {
        db_.Exec("ROLLBACK");
        return std::nullopt;
    } catch (...) {
        // On some errors, such as a full disk, SQLite ends the transaction by itself and goes back
        // to autocommit. A ROLLBACK would then fail, and its exception would replace the one being
        // handled.
        if (!sqlite3_get_autocommit(db_.handle())) db_.Exec("ROLLBACK");
        throw;
    }
}

// Shared body of the four lookups. The sql must select PLAYER_COLUMNS, since ReadPlayerColumns
// reads the row by that layout, and must take the key as its only parameter. It locks mutex_
// itself, and gives nullopt when no row matches.
template <class Key>
std::optional<PlayerRecord> SqliteStore::FindPlayer(std::string_view sql, const Key& key) {
    std::lock_guard lock(mutex_);
    auto query = db_.Prepare(sql);
    Bind(query, 1, key);
    if (!query.Step()) return std::nullopt;
    return ReadPlayer(query);
}

std::optional<PlayerRecord> SqliteStore::PlayerById(std::int64_t id) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE id = ?1", id);
}

// Expects the key form of the name, such as "tobble 0000042", not the name as it is shown.
std::optional<PlayerRecord> SqliteStore::PlayerByName(const std::string& nameKey) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE name_key = ?1", nameKey);
}

std::optional<PlayerRecord> SqliteStore::PlayerByEmail(const std::string& email) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE email = ?1", email);
}

std::optional<PlayerRecord> SqliteStore::PlayerByFriendCode(const std::string& code) {
    return FindPlayer("SELECT " PLAYER_COLUMNS " FROM players WHERE friend_code = ?1", code);
}

// False means either that a constraint refused the name or that no player has this id; the caller
// can't tell which.
bool SqliteStore::RenamePlayer(std::int64_t id, const std::string& name, const std::string& nameKey, std::int64_t now) {
    std::lock_guard lock(mutex_);
    try {
        db_.Prepare("UPDATE players SET name = ?2, name_key = ?3, updated_at = ?4 WHERE id = ?1")
            .Bind(1, id).Bind(2, name).Bind(3, nameKey).Bind(4, now).Run();
    } catch (const SqliteConstraintError&) {
        return false;
    }
    // SQLite counts a matched row as changed even if the new values equal the old ones, so
    // renaming a player to the present name still gives true. The count is per connection and must
    // be read before the lock is released.
    return db_.Changes() == 1;
}

// Without an e-mail the statement leaves that column out, so a stored address survives a password
// change instead of being cleared. False covers both a broken constraint, with the password left
// unchanged too, and an unknown id.
bool SqliteStore::SetPassword(std::int64_t id, const std::string& hash, const std::optional<std::string>& email,
                              std::int64_t now) {
    std::lock_guard lock(mutex_);
    try {
        if (email) {
            db_.Prepare("UPDATE players SET password_hash = ?2, email = ?3, updated_at = ?4 WHERE id = ?1")
                .Bind(1, id).Bind(2, hash).Bind(3, *email).Bind(4, now).Run();
        } else {
            db_.Prepare("UPDATE players SET password_hash = ?2, updated_at = ?3 WHERE id = ?1")
                .Bind(1, id).Bind(2, hash).Bind(3, now).Run();
        }
    } catch (const SqliteConstraintError&) {
        return false;
    }
    return db_.Changes() == 1;
}

bool SqliteStore::SetFriendCode(std::int64_t id, const std::string& code, std::int64_t now) {
    std::lock_guard lock(mutex_);
    try {
        db_.Prepare("UPDATE players SET friend_code = ?2, updated_at = ?3 WHERE id = ?1").Bind(1, id).Bind(2, code).Bind(3, now).Run();
    } catch (const SqliteConstraintError&) {
        return false;
    }
    return db_.Changes() == 1;
}

// Returns the new avatar version, or 0 for an unknown player. The version goes up on every call,
// even when the index stays the same.
int SqliteStore::SetAvatarIndex(std::int64_t id, int index, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto update = db_.Prepare(
        "UPDATE players SET avatar = ?2, avatar_version = avatar_version + 1, updated_at = ?3 WHERE id = ?1 "
        "RETURNING avatar_version");
    update.Bind(1, id).Bind(2, std::int64_t{index}).Bind(3, now);
    const int version = update.Step() ? static_cast<int>(update.Int(0)) : 0;
    // The step above stopped at the RETURNING row; this carries the statement on to its end.
    update.Run();
    return version;
}

int SqliteStore::SetAvatarPicture(std::int64_t id, std::span<const std::uint8_t> jpeg, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // The player row and the picture row must carry the same version number, so both are written
    // in one transaction.
    db_.Exec("BEGIN IMMEDIATE");
    try {
        // An avatar of -1 takes the place of an index when the player has a picture of their own.
        auto update = db_.Prepare(
            "UPDATE players SET avatar = -1, avatar_version = avatar_version + 1, updated_at = ?2 WHERE id = ?1 "
            "RETURNING avatar_version");
        update.Bind(1, id).Bind(2, now);
        const int version = update.Step() ? static_cast<int>(update.Int(0)) : 0;
        update.Run();
        // A player has one picture row: a new upload overwrites the bytes and the version of the
        // last.
        db_.Prepare("INSERT INTO avatar_pictures (player_id, version, jpeg) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT (player_id) DO UPDATE SET version = excluded.version, jpeg = excluded.jpeg")
            .Bind(1, id).Bind(2, std::int64_t{version}).BindBlob(3, jpeg).Run();
        db_.Exec("COMMIT");
        return version;
    } catch (...) {
        db_.Exec("ROLLBACK");
        throw;
    }
}

std::optional<std::vector<std::uint8_t>> SqliteStore::AvatarPicture(std::int64_t id) {
    std::lock_guard lock(mutex_);
    // Looks only at the picture table and not at players.avatar, so finding bytes here doesn't
    // prove that the picture is the avatar in use.
    auto query = db_.Prepare("SELECT jpeg FROM avatar_pictures WHERE player_id = ?1");
    query.Bind(1, id);
    if (!query.Step()) return std::nullopt;
    return query.Blob(0);
}

// Merges an upload so that no counter goes down: with 120 fish stored, an upload of 90 keeps 120
// and one of 150 stores 150. The digest test makes an immediate repeat of the same upload change
// nothing and return false, as does an unknown id. Only the last digest is kept, so an older
// upload sent again after another one is applied once more, but MAX keeps the counters from
// falling.
bool SqliteStore::ApplySaveUpload(std::int64_t id, const SaveFields& u, const std::string& digest, std::int64_t now) {
    std::lock_guard lock(mutex_);
    auto update = db_.Prepare(
        "UPDATE players SET "
        "  fish = MAX(fish, ?2), big_fish = MAX(big_fish, ?3), snow = MAX(snow, ?4), all_bonus = MAX(all_bonus, ?5),"
        "  dist = MAX(dist, ?6), video_count = MAX(video_count, ?7), wait_count = MAX(wait_count, ?8),"
        "  play_count = MAX(play_count, ?9), last_save_digest = ?10, updated_at = ?11 "
        "WHERE id = ?1 AND last_save_digest <> ?10");
    update.Bind(1, id).Bind(2, u.fish).Bind(3, u.bigFish).Bind(4, u.snow).Bind(5, u.allBonus).Bind(6, u.dist);
    update.Bind(7, u.videoCount).Bind(8, u.waitCount).Bind(9, u.playCount).Bind(10, digest).Bind(11, now);
    update.Run();
    return db_.Changes() == 1;
}

std::vector<std::pair<int, int>> SqliteStore::PlayerFlags(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto query = db_.Prepare("SELECT flag, value FROM player_flags WHERE player_id = ?1 ORDER BY flag");
    query.Bind(1, id);
    std::vector<std::pair<int, int>> flags;
    while (query.Step()) flags.emplace_back(static_cast<int>(query.Int(0)), static_cast<int>(query.Int(1)));
    return flags;
}

// Raises flags to the uploaded values and returns the player's flag version, which goes up by one
// for the whole call if anything changed. With flag 3 stored as 5, the upload (3,4), (3,7), (8,1)
// changes nothing, then one row, then one more: grown is 2 and the version rises by 1. An unknown
// flag counts as grown whatever its value, because it is inserted.
int SqliteStore::MergePlayerFlags(std::int64_t id, const std::vector<std::pair<int, int>>& flags, std::int64_t now) {
    std::lock_guard lock(mutex_);
    db_.Exec("BEGIN IMMEDIATE");
    try {
        int grown = 0;
        auto merge = db_.Prepare(
            "INSERT INTO player_flags (player_id, flag, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (player_id, flag) DO UPDATE SET value = excluded.value WHERE excluded.value > value");
        for (const auto& [flag, value] : flags) {
            // SQLite rejects new bindings on a statement that has been stepped and not reset, so
            // the reset comes before the binds.
            merge.Reset();
            merge.Bind(1, id).Bind(2, std::int64_t{flag}).Bind(3, std::int64_t{value}).Run();
            grown += db_.Changes();
        }
        if (grown > 0)
            db_.Prepare("UPDATE players SET flag_version = flag_version + 1, updated_at = ?2 WHERE id = ?1")
                .Bind(1, id).Bind(2, now).Run();
        // Read inside the transaction, so the number returned belongs to exactly the flags just
        // merged.
        auto version = db_.Prepare("SELECT flag_version FROM players WHERE id = ?1");
        version.Bind(1, id);
        const int result = version.Step() ? static_cast<int>(version.Int(0)) : 0;
        version.Reset();
        db_.Exec("COMMIT");
        return result;
    } catch (...) {
        db_.Exec("ROLLBACK");
        throw;
    }
}

std::vector<std::pair<int, int>> SqliteStore::PlayerEquipment(std::int64_t id) {
    std::lock_guard lock(mutex_);
    auto query = db_.Prepare("SELECT page, item FROM player_equipment WHERE player_id = ?1 ORDER BY page, item");
    query.Bind(1, id);
    std::vector<std::pair<int, int>> items;
    while (query.Step()) items.emplace_back(static_cast<int>(query.Int(0)), static_cast<int>(query.Int(1)));
    return items;
}

void SqliteStore::AddPlayerEquipment(std::int64_t id, const std::vector<std::pair<int, int>>& items, std::int64_t now) {
    std::lock_guard lock(mutex_);
    db_.Exec("BEGIN IMMEDIATE");
    try {
        // Items are only added here. One the player already has, or one listed twice, is skipped
        // and keeps its first added_at.
        auto add = db_.Prepare(
            "INSERT INTO player_equipment (player_id, page, item, added_at) VALUES (?1, ?2, ?3, ?4) "
            "ON CONFLICT (player_id, page, item) DO NOTHING");
        for (const auto& [page, item] : items) {
            add.Reset();
            add.Bind(1, id).Bind(2, std::int64_t{page}).Bind(3, std::int64_t{item}).Bind(4, now).Run();
        }
        db_.Exec("COMMIT");
    } catch (...) {
        db_.Exec("ROLLBACK");
        throw;
    }
}

// ---- sessions

void SqliteStore::CreateSession(std::int64_t playerId, const std::string& keyHash, std::int64_t now,
                                const std::string& udid) {
    std::lock_guard lock(mutex_);
    // Both times start at now, so the idle time that UseSession checks is counted from the
    // creation.
    db_.Prepare("INSERT INTO sessions (key_hash, player_id, created_at, last_used_at, udid) VALUES (?1, ?2, ?3, ?3, ?4)")
        .Bind(1, keyHash).Bind(2, playerId).Bind(3, now).Bind(4, udid).Run();
}

std::optional<std::int64_t> SqliteStore::UseSession(const std::string& keyHash, std::int64_t now,
                                                    std::int64_t notUsedBefore) {
    // The look runs on a reader, beside the writer; only a last use that has aged waits for the writer.
    struct Seen {
        std::int64_t player, lastUsed;
    };
    const auto seen = readers_.Read([&](SqliteDatabase& db) -> std::optional<Seen> {
        // A session idle since before notUsedBefore is answered like an unknown one; its row is
        // left in place.
        auto look = db.Prepare("SELECT player_id, last_used_at FROM sessions WHERE key_hash = ?1 AND last_used_at >= ?2");
        look.Bind(1, keyHash).Bind(2, notUsedBefore);
        if (!look.Step()) return std::nullopt;
        return Seen{look.Int(0), look.Int(1)};
    });
    if (!seen) return std::nullopt;
    // Limits the writes to about one per kSessionUseSeconds for a busy session. The stored time
    // may therefore lag behind the real last use by almost that long, which a caller choosing
    // notUsedBefore has to allow for.
    if (now - seen->lastUsed >= kSessionUseSeconds) {
        std::lock_guard lock(mutex_);
        // Another request may have written since the look. The test on last_used_at keeps an
        // earlier now from moving the time back, and a session deleted meanwhile matches no row,
        // so it isn't revived.
        db_.Prepare("UPDATE sessions SET last_used_at = ?2 WHERE key_hash = ?1 AND last_used_at < ?2")
            .Bind(1, keyHash).Bind(2, now).Run();
    }
    return seen->player;
}

std::optional<std::int64_t> SqliteStore::TakeBackSession(const std::string& keyHash, const std::string& udid) {
    std::lock_guard lock(mutex_);
    // Finding and deleting are one statement, so when two calls bring the same key only one of
    // them gets the player. The udid must match the one stored by CreateSession.
    auto take = db_.Prepare("DELETE FROM sessions WHERE key_hash = ?1 AND udid = ?2 AND udid <> '' RETURNING player_id");
    take.Bind(1, keyHash).Bind(2, udid);
    if (!take.Step()) return std::nullopt;
    const std::int64_t player = take.Int(0);
    take.Run();
    return player;
}

void SqliteStore::EndSessions(std::int64_t playerId, const std::string& keepKeyHash) {
    std::lock_guard lock(mutex_);
    // Spares the one session whose hash is given. A hash that matches none of this player's
    // sessions ends them all.
    db_.Prepare("DELETE FROM sessions WHERE player_id = ?1 AND key_hash <> ?2").Bind(1, playerId).Bind(2, keepKeyHash).Run();
}

// ---- e-mail codes

std::optional<std::int64_t> SqliteStore::AddEmailCode(const std::string& email, int purpose, const std::string& codeHash,
                                                      std::int64_t now, std::int64_t expiresAt, int resendSeconds) {
    // Refuses with nullopt while the newest code for the address, whatever its purpose or state,
    // is younger than resendSeconds. With a code made at 1000 and a wait of 60, a call at 1059 is
    // refused and one at 1060 adds a row. An address with no code yet passes at once.
    std::lock_guard lock(mutex_);
    // One statement: it holds the write lock from its start, so no other writer adds a code between the
    // look at the newest one and the insert.
    auto insert = db_.Prepare(
        "INSERT INTO email_codes (email, purpose, code_hash, created_at, expires_at) SELECT ?1, ?2, ?3, ?4, ?5 "
        "WHERE NOT EXISTS (SELECT 1 FROM (SELECT created_at FROM email_codes WHERE email = ?1 ORDER BY id DESC LIMIT 1) "
        "AS newest WHERE ?4 - newest.created_at < ?6) "
        "RETURNING id");
    insert.Bind(1, email).Bind(2, std::int64_t{purpose}).Bind(3, codeHash).Bind(4, now).Bind(5, expiresAt);
    insert.Bind(6, std::int64_t{resendSeconds});
    const auto id = insert.Step() ? std::optional<std::int64_t>(insert.Int(0)) : std::nullopt;
    insert.Run();
    return id;
}

std::optional<EmailCodeRecord> SqliteStore::LatestEmailCode(const std::string& email) {
    std::lock_guard lock(mutex_);
    // The newest row is returned even if it is used, expired or out of attempts, so the caller has
    // to check those fields. Older codes can't be reached this way: a new code replaces them in
    // effect.
    auto query = db_.Prepare(
        "SELECT id, purpose, code_hash, created_at, expires_at, attempts, verified_at, used FROM email_codes "
        "WHERE email = ?1 ORDER BY id DESC LIMIT 1");
    query.Bind(1, email);
    if (!query.Step()) return std::nullopt;
    EmailCodeRecord r;
    r.id = query.Int(0);
    r.purpose = static_cast<int>(query.Int(1));
    r.codeHash = query.Text(2);
    r.createdAt = query.Int(3);
    r.expiresAt = query.Int(4);
    r.attempts = static_cast<int>(query.Int(5));
    // NULL means not verified yet, so the field keeps its default rather than becoming a time of
    // 0.
    if (!query.IsNull(6)) r.verifiedAt = query.Int(6);
    r.used = query.Int(7) != 0;
    return r;
}

// Testing the limit and counting up are one statement, so guesses arriving together can't pass the
// limit between them. With a limit of 5, a code at 4 attempts goes to 5 and gives true; the next
// call gives false and leaves it at 5.
bool SqliteStore::TakeEmailCodeAttempt(std::int64_t codeId, int limit) {
    std::lock_guard lock(mutex_);
    db_.Prepare("UPDATE email_codes SET attempts = attempts + 1 WHERE id = ?1 AND attempts < ?2")
        .Bind(1, codeId).Bind(2, std::int64_t{limit}).Run();
    return db_.Changes() == 1;
}

void SqliteStore::MarkEmailCodeVerified(std::int64_t codeId, std::int64_t now) {
    std::lock_guard lock(mutex_);
    // Hands back the attempt that TakeEmailCodeAttempt counted for the right guess, so 3 attempts
    // become 2, but never fewer than 0. COALESCE keeps the time of the first verification when the
    // code is verified again.
    db_.Prepare("UPDATE email_codes SET verified_at = COALESCE(verified_at, ?2), attempts = MAX(attempts - 1, 0) "
                "WHERE id = ?1")
        .Bind(1, codeId).Bind(2, now).Run();
}

bool SqliteStore::UseEmailCode(std::int64_t codeId) {
    std::lock_guard lock(mutex_);
    // The test on used lets one caller alone get true for a code. Expiry and verification are not
    // looked at here, so they have to be checked before.
    db_.Prepare("UPDATE email_codes SET used = 1 WHERE id = ?1 AND used = 0").Bind(1, codeId).Run();
    return db_.Changes() == 1;
}

// ---- wrong-password counters

std::optional<LoginFailureRecord> SqliteStore::LoginFailure(const std::string& subject) {
    std::lock_guard lock(mutex_);
    auto query = db_.Prepare("SELECT failures, locks, locked_until FROM login_failures WHERE subject = ?1");
    query.Bind(1, subject);
    if (!query.Step()) return std::nullopt;
    return LoginFailureRecord{static_cast<int>(query.Int(0)), static_cast<int>(query.Int(1)), query.Int(2)};
}

// Overwrites the whole record instead of adding to it. Reading with LoginFailure and then writing
// here takes the lock twice, and another request can come between; CountLoginAttempt does both in
// one transaction.
void SqliteStore::PutLoginFailure(const std::string& subject, const LoginFailureRecord& r, std::int64_t now) {
    std::lock_guard lock(mutex_);
    db_.Prepare("INSERT INTO login_failures (subject, failures, locks, locked_until, updated_at) "
                "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (subject) DO UPDATE SET failures = excluded.failures, "
                "locks = excluded.locks, locked_until = excluded.locked_until, updated_at = excluded.updated_at")
        .Bind(1, subject).Bind(2, std::int64_t{r.failures}).Bind(3, std::int64_t{r.locks}).Bind(4, r.lockedUntil)
        .Bind(5, now).Run();
}

// Reads the subject's record, lets change edit it, and stores it only if change returns true,
// which is also the result. The callback runs with mutex_ held and the transaction open, so it
// must not call a store method that locks the mutex: the thread would block on itself.
bool SqliteStore::CountLoginAttempt(const std::string& subject, std::int64_t now,
                                    const std::function<bool(LoginFailureRecord&)>& change) {
    std::lock_guard lock(mutex_);
    db_.Exec("BEGIN IMMEDIATE");
    try {
        auto query = db_.Prepare("SELECT failures, locks, locked_until FROM login_failures WHERE subject = ?1");
        query.Bind(1, subject);
        // A subject without a row hands change a default record.
        LoginFailureRecord r;
        if (query.Step()) r = {static_cast<int>(query.Int(0)), static_cast<int>(query.Int(1)), query.Int(2)};
        query.Reset();
        const bool counted = change(r);
        if (counted)
            db_.Prepare("INSERT INTO login_failures (subject, failures, locks, locked_until, updated_at) "
                        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (subject) DO UPDATE SET failures = excluded.failures, "
                        "locks = excluded.locks, locked_until = excluded.locked_until, updated_at = excluded.updated_at")
                .Bind(1, subject).Bind(2, std::int64_t{r.failures}).Bind(3, std::int64_t{r.locks}).Bind(4, r.lockedUntil)
                .Bind(5, now).Run();
        // Reached also when nothing was counted; the transaction is then empty and the commit
        // merely ends it.
        db_.Exec("COMMIT");
        return counted;
    } catch (...) {
        if (!sqlite3_get_autocommit(db_.handle())) db_.Exec("ROLLBACK");
        throw;
    }
}

// ---- flood counts

bool SqliteStore::CountFloods(const std::vector<FloodCount>& counts, std::int64_t now) {
    // Counts a request against all its limits or against none: the first loop checks every key,
    // and the second writes only if each had room. With a limit of 3 and a stored count of 2, the
    // request passes and 3 is stored; the next finds 3 >= 3 and is refused. If the second of two
    // keys is full, the first isn't raised either.
    std::lock_guard lock(mutex_);
    db_.Exec("BEGIN IMMEDIATE");
    try {
        std::vector<FloodWindow> windows;
        for (const FloodCount& c : counts) {
            auto query = db_.Prepare("SELECT window_start, window_end, count FROM flood_counts WHERE key = ?1");
            query.Bind(1, c.key);
            std::optional<FloodWindow> stored;
            if (query.Step()) stored = FloodWindow{query.Int(0), query.Int(1), query.Int(2)};
            // The count here is the one before this request; the 1 for the request itself is added
            // in the write below.
            windows.push_back(CurrentFloodWindow(stored, now, c.windowSeconds));
            if (windows.back().count >= c.limit) {
                // Resetting the query closes its read before the transaction is rolled back.
                query.Reset();
                db_.Exec("ROLLBACK");
                return false;
            }
        }
        // The first loop pushed one window per count, so index i means the same key in both lists.
        for (std::size_t i = 0; i < counts.size(); ++i)
            db_.Prepare("INSERT INTO flood_counts (key, window_start, window_end, count) VALUES (?1, ?2, ?3, ?4) "
                        "ON CONFLICT (key) DO UPDATE SET window_start = excluded.window_start, "
                        "window_end = excluded.window_end, count = excluded.count")
                .Bind(1, counts[i].key).Bind(2, windows[i].start).Bind(3, windows[i].end).Bind(4, windows[i].count + 1)
                .Run();
        db_.Exec("COMMIT");
        return true;
    } catch (...) {
        if (!sqlite3_get_autocommit(db_.handle())) db_.Exec("ROLLBACK");
        throw;
    }
}

void SqliteStore::ClearLoginFailure(const std::string& subject) {
    std::lock_guard lock(mutex_);
    // Deletes the lock count and lock time along with the failures, so the next attempt starts
    // from a default record. Clearing an unknown subject does nothing.
    db_.Prepare("DELETE FROM login_failures WHERE subject = ?1").Bind(1, subject).Run();
}

}  // namespace server
