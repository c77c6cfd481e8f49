/*
 * Runs the maintenance commands of the server binary: a backup of its SQLite database and the
 * changes an operator makes to one player. main calls RunOperatorCommand first; no value means the
 * arguments are not such a command and the server starts as usual, otherwise the value is the exit
 * status: 0 done, 1 failed, 2 wrong usage. The words before the first "--" belong to the command,
 * and the rest goes through ParseCommandLine, so the database is found through the server's own
 * settings. A backup works on the SQLite files directly, while Admin goes through the Store.
 */
#include "server/operations/operator_command.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "server/server_config.h"
#include "server/server_log.h"
#include "server/services/account_service.h"
#include "server/services/name_rules.h"
#include "server/services/password_hasher.h"
#include "server/store/open_store.h"

namespace server {
namespace {

constexpr const char* kUsage =
    "usage: floebolt-server backup FILE [--data-dir DIR] [--config FILE]\n"
    "       floebolt-server admin find TEXT | rename ID NAME | reset-password ID (password on standard input) |\n"
    "                             remove-score ID best|total|both | delete ID   [--data-dir DIR] [--config FILE]\n";

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The whole text must be a positive decimal number: "42" gives 42, while "42a" (parsing stops
// before the end), "0", "-3" and a number too large for 64 bits give none.
std::optional<std::int64_t> PlayerNumber(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

// Copies `source` into `target` page by page while other connections go on using it; a busy source is
// waited for between steps.
std::optional<std::string> Backup(const std::filesystem::path& source, const std::filesystem::path& target) {
    if (!std::filesystem::exists(source)) return "no database at " + source.string();
    // The copy grows under its own name beside the target and takes the target's name only once
    // complete, so a failed run leaves an earlier backup there as it was.
    const std::filesystem::path temporary = target.string() + ".partial";
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    std::optional<std::string> error;
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, and the message is read from it; the
        // handle is null only when it could not be allocated.
        error = "cannot open " + source.string() + ": " + (from ? sqlite3_errmsg(from) : "out of memory");
    } else if (sqlite3_open_v2(temporary.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = "cannot create " + temporary.string() + ": " + (to ? sqlite3_errmsg(to) : "out of memory");
    } else {
        ::chmod(temporary.c_str(), 0600);
        sqlite3_busy_timeout(from, 5000);
        sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
        if (!backup) {
            error = std::string("cannot start the backup: ") + sqlite3_errmsg(to);
        } else {
            int rc = SQLITE_OK;
            do {
                // SQLITE_OK means that pages are left, so the loop goes on at once; SQLITE_DONE or
                // a real error ends it.
                rc = sqlite3_backup_step(backup, 256);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            // Must come before the closes below: SQLite refuses to close a connection whose backup
            // is unfinished. `rc` still holds the last step's result.
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE) error = std::string("the backup failed: ") + sqlite3_errstr(rc);
        }
    }
    sqlite3_close(from);
    if (to && sqlite3_close(to) != SQLITE_OK && !error) error = "cannot finish " + temporary.string();
    if (!error) {
        std::filesystem::rename(temporary, target, ec);
        if (ec) error = "cannot rename the copy to " + target.string() + ": " + ec.message();
    }
    if (error) std::filesystem::remove(temporary, ec);
    return error;
}

// Tells only whether a password is set; the hash itself is not printed.
void PrintPlayer(const PlayerRecord& p) {
    std::printf("id=%lld name=%s email=%s friend_code=%s password=%s best=%lld total=%lld plays=%lld\n",
                static_cast<long long>(p.id), p.name.c_str(), p.email.empty() ? "-" : p.email.c_str(),
                p.friendCode.c_str(), p.passwordHash.empty() ? "no" : "yes", static_cast<long long>(p.save.bestScore),
                static_cast<long long>(p.save.totalScore), static_cast<long long>(p.save.playCount));
}

int Fail(const std::string& reason) {
    LogError(reason);
    return 1;
}

// `words` must hold at least the verb, which the caller checks. `find` comes first because its
// text need not be a number; the other verbs share the lookup by number.
int Admin(const ServerConfig& config, const std::vector<std::string>& words) {
    const std::unique_ptr<Store> opened = OpenStore(config);
    Store& store = *opened;
    const std::string& verb = words[0];
    if (verb == "find" && words.size() == 2) {
        std::optional<PlayerRecord> player;
        // A number wins over a name: "42" finds player 42 if there is one, and only then a player
        // named "42", then an email.
        if (const auto id = PlayerNumber(words[1])) player = store.PlayerById(*id);
        if (!player) {
            if (const auto key = NameRules::Key(words[1])) player = store.PlayerByName(*key);
        }
        if (!player) player = store.PlayerByEmail(words[1]);
        if (!player) return Fail("no player is " + words[1]);
        PrintPlayer(*player);
        return 0;
    }
    const auto id = words.size() >= 2 ? PlayerNumber(words[1]) : std::nullopt;
    const auto player = id ? store.PlayerById(*id) : std::nullopt;
    const auto needs = [&](std::size_t count) { return words.size() == count; };
    // Counts include the verb: "delete 7" is 2 words, "rename 7 Anna" is 3. Past this check
    // words[1] exists, and words[2] does for the verbs that read it.
    if (!needs(verb == "delete" || verb == "reset-password" ? 2 : 3) || (verb != "rename" && verb != "reset-password" && verb != "remove-score" && verb != "delete")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!player) return Fail("no player has the number " + words[1]);
    if (verb == "rename") {
        const auto normal = NameRules::Normalise(words[2]);
        const auto key = normal ? NameRules::Key(*normal) : std::nullopt;
        if (!normal || !key || NameRules::IsDefaultForm(*normal)) return Fail("not a name a player may have: " + words[2]);
        if (!store.RenamePlayer(player->id, *normal, *key, Now())) return Fail("another player is called " + *normal);
        std::printf("renamed %lld to %s\n", static_cast<long long>(player->id), normal->c_str());
        return 0;
    }
    if (verb == "reset-password") {
        // Read from standard input, so the password is in no command line or shell history.
        std::string password;
        // `c` is an int so that EOF stays distinct from the byte 0xFF.
        for (int c; (c = std::getchar()) != EOF && c != '\n';) password.push_back(static_cast<char>(c));
        if (!password.empty() && password.back() == '\r') password.pop_back();
        if (password.size() < AccountService::kMinPasswordLength || password.size() > AccountService::kMaxPasswordLength)
            return Fail("a password has 6 to 128 bytes");
        const PasswordHasher hasher(config.accounts.passwordHashOps, config.accounts.passwordHashMemoryKiB);
        store.SetPassword(player->id, hasher.Hash(password), std::nullopt, Now());
        // Ended after the new password is stored; the other way round, a login with the old one in
        // between could keep its session.
        store.EndSessions(player->id);
        std::printf("new password for %lld; its sessions ended\n", static_cast<long long>(player->id));
        return 0;
    }
    if (verb == "remove-score") {
        const std::string& which = words[2];
        if (which != "best" && which != "total" && which != "both") return Fail("remove-score takes best, total or both");
        bool removed = false;
        if (which != "total") removed = store.RemoveFromBoard(player->id, BoardKind::Best, Now()) || removed;
        // The call stands left of `||` so that it runs even when the first board already gave
        // true; "both" needs the two removals.
        if (which != "best") removed = store.RemoveFromBoard(player->id, BoardKind::Total, Now()) || removed;
        std::printf(removed ? "removed from the boards: %lld\n" : "not on the boards: %lld\n", static_cast<long long>(player->id));
        return 0;
    }
    // Only `delete` is left here. `player` was read before, so its name can still be printed
    // afterwards.
    if (!store.DeletePlayer(player->id)) return Fail("no player has the number " + words[1]);
    std::printf("deleted %lld (%s) and its data\n", static_cast<long long>(player->id), player->name.c_str());
    return 0;
}

}  // namespace

std::optional<int> RunOperatorCommand(std::span<const std::string_view> args) {
    if (args.empty() || (args[0] != "backup" && args[0] != "admin")) return std::nullopt;
    std::vector<std::string> words;
    std::size_t i = 1;
    // "admin rename 7 Anna --data-dir d" gives the words rename, 7, Anna and the options
    // --data-dir, d.
    for (; i < args.size() && !args[i].starts_with("--"); ++i) words.emplace_back(args[i]);
    const std::vector<std::string_view> options(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    const CommandLineResult parsed = ParseCommandLine(options);
    if (parsed.action != CommandLineResult::Action::Run || words.empty() || (args[0] == "backup" && words.size() != 1)) {
        if (parsed.action == CommandLineResult::Action::Error) LogError(parsed.message);
        std::fputs(kUsage, stderr);
        return 2;
    }
    // main calls this outside its own try block, so an exception from the store is turned into a
    // logged line and status 1 here.
    try {
        if (args[0] == "backup") {
            if (parsed.config.usesPostgres()) return Fail("a PostgreSQL database is backed up with pg_dump (see server/README.md)");
            if (auto error = Backup(parsed.config.databasePath(), words[0])) return Fail(*error);
            std::printf("backup written to %s\n", words[0].c_str());
            return 0;
        }
        return Admin(parsed.config, words);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}

}  // namespace server
