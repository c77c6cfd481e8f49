/*
 * Builds the server's settings from a JSON file and the command line, and refuses a set that
 * breaks a limit. ParseCommandLine drives it: it collects the options, reads the file through
 * ApplyConfigJson, lays the options over the result, fills the paths still empty and has Validate
 * judge the whole. The order matters, because options must win over the file and the derived paths
 * need the final data folder. Errors travel as text rather than exceptions: the helpers return a
 * message or nothing, and the first message ends the work.
 */
#include "server/server_config.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/operations/address_range.h"
#include "server/store/postgres_database.h"

namespace server {
namespace {

#ifndef FLOEBOLT_DEFAULT_SERVER_CONFIG
// A build can define this macro itself to name the file that is read when --config is not given;
// the #ifndef lets that definition win.
#define FLOEBOLT_DEFAULT_SERVER_CONFIG ""
#endif

// Accepts a text only if all of it is one number in range. from_chars takes no leading space or
// "+" and stops at the first other character, so for "80a" the end pointer falls short of the
// text's end and the result is none. "70000" parses but fails the range test, and a number too big
// for an int sets the error.
std::optional<int> ParsePort(std::string_view text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

// Compares plain ASCII ranges instead of calling isalnum, so the locale has no say and a byte of a
// UTF-8 letter is refused.
bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsLowerWord(const std::string& s) {
    if (s.size() != 4) return false;
    for (char c : s)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// The whole numbers of one object of the config that are present, read into their fields.
void ReadNumbers(const nlohmann::json& object, std::initializer_list<std::pair<const char*, int*>> fields) {
    // A key that is absent leaves its field alone, which is how the defaults survive a short
    // config. A value that is not a number throws, and ApplyConfigJson turns that into its error
    // text.
    for (const auto& [key, field] : fields)
        if (object.contains(key)) *field = object.at(key).get<int>();
}

// Returns the first broken rule, or nothing when all hold. It expects the finished config, after
// file, options and derived paths. The port is not looked at here: ApplyConfigJson and ParsePort
// have each checked the one they read.
std::optional<std::string> Validate(const ServerConfig& c) {
    bool passphraseOk = c.cipher.passphrase.size() == 16;
    for (char ch : c.cipher.passphrase) passphraseOk = passphraseOk && IsLetterOrDigit(ch);
    if (!passphraseOk) return "cipherPassphrase must be 16 letters or digits";
    // Two printable ASCII characters, the space included; a control character or a byte above 0x7E
    // fails.
    bool markerOk = c.cipher.marker.size() == 2;
    for (char ch : c.cipher.marker) markerOk = markerOk && ch >= 0x20 && ch <= 0x7E;
    if (!markerOk) return "cipherMarker must be two ASCII characters";
    if (!IsLowerWord(c.saveDataKey)) return "saveDataKey must be four lower-case letters";
    if (!IsLowerWord(c.flagDataKey)) return "flagDataKey must be four lower-case letters";
    if (c.saveDataKey == c.flagDataKey) return "saveDataKey and flagDataKey must differ";
    if (c.threads < 1 || c.threads > 256) return "threads must be between 1 and 256";
    // An empty value selects the SQLite file, so only a given one has to look like a PostgreSQL
    // address.
    if (!c.database.empty() && !IsPostgresUri(c.database))
        return "database must be a postgresql:// address (or empty for the SQLite file in the data folder)";
    if (c.databaseConnections < 1 || c.databaseConnections > 256) return "databaseConnections must be between 1 and 256";
    const AccountLimits& a = c.accounts;
    if (a.passwordHashOps < 1 || a.passwordHashOps > 64) return "accounts.passwordHashOps must be between 1 and 64";
    if (a.passwordHashMemoryKiB < 8 || a.passwordHashMemoryKiB > 4194304)
        return "accounts.passwordHashMemoryKiB must be between 8 and 4194304";
    if (a.loginFailureLimit < 1 || a.loginAddressFailureLimit < 1) return "accounts login failure limits must be 1 or more";
    // Equal values pass, which gives a lock that has no room to grow; a first lock of 60 with a
    // maximum of 30 is refused.
    if (a.loginLockSeconds < 1 || a.loginLockMaxSeconds < a.loginLockSeconds)
        return "accounts.loginLockSeconds must be 1 or more and at most accounts.loginLockMaxSeconds";
    // The resend wait may be 0, unlike the other two.
    if (a.verifyCodeSeconds < 1 || a.verifyAttemptLimit < 1 || a.verifyResendSeconds < 0)
        return "accounts verification limits must be positive";
    // The upper bound 2 << 20 is the 2097152 of the message; the two have to change together.
    if (a.pictureMaxBytes < 1024 || a.pictureMaxBytes > (2 << 20)) return "accounts.pictureMaxBytes must be between 1024 and 2097152";
    if (a.pictureMaxSide < 16 || a.pictureMaxSide > 8192) return "accounts.pictureMaxSide must be between 16 and 8192";
    if (a.sessionIdleDays < 1) return "accounts.sessionIdleDays must be 1 or more";
    if (a.passwordHashesAtOnce < 1 || a.passwordHashesWaiting < 0)
        return "accounts.passwordHashesAtOnce must be 1 or more and accounts.passwordHashesWaiting 0 or more";
    const FloodLimits& f = c.floods;
    if (f.windowSeconds < 1 || f.accountsPerAddress < 1 || f.mailsPerAddress < 1 || f.mailsPerTarget < 1)
        return "floods values must be 1 or more";
    const FriendConfig& fr = c.friends;
    if (fr.limits.maxFriends < 1 || fr.limits.maxFriends > 250 || fr.limits.maxPendingSent < 1 ||
        fr.limits.maxPendingReceived < 1 || fr.requestsPerDay < 1)
        return "friends values must be 1 or more (maxFriends at most 250, so a list of 300 always holds them)";
    // Each range is parsed here only to test it. AddOperatorRoutes parses the texts again and
    // skips one that fails without a word, so this is where a typing error gets reported.
    for (const std::string& range : c.operations.allowFrom)
        if (!AddressRange::Parse(range)) return "operations.allowFrom: not an address range: " + range;
    const OperationsConfig& o = c.operations;
    if (o.pruneEverySeconds < 1 || o.emailCodeDays < 1 || o.loginFailureDays < 1 || o.uploadDigestDays < 1 ||
        o.runTextDays < 1 || o.unplayedAccountDays < 1 || o.friendRequestDays < 8 || o.dailyDays < 1)
        return "operations: pruneEverySeconds and the ages must be 1 or more (friendRequestDays 8 or more)";
    const ReplayConfig& r = c.replay;
    if (r.workers < 0 || r.workers > 64) return "replayWorkers must be between 0 (one a core, at most 4) and 64";
    // A recording arrives inside a request body, so a replay limit above the body limit could
    // never be reached. Raising replayMaxBytes past http.maxBodyBytes therefore means raising
    // both.
    if (r.maxBytes < 1024 || r.maxBytes > c.http.maxBodyBytes)
        return "replayMaxBytes must be between 1024 and http.maxBodyBytes";
    if (r.maxFrames < 60 || r.timeoutMs < 100 || r.queue < 0)
        return "replayMaxFrames must be 60 or more, replayTimeoutMs 100 or more and replayQueue 0 or more";
    const HttpLimits& h = c.http;
    if (h.maxConnections < 1 || h.maxConnections > 65536) return "http.maxConnections must be between 1 and 65536";
    if (h.headerSeconds < 1 || h.bodySeconds < 1 || h.keepAliveSeconds < 1)
        return "http.headerSeconds, http.bodySeconds and http.keepAliveSeconds must be 1 or more";
    if (h.maxBodyBytes < 1024 || h.maxBodyBytes > (64 << 20)) return "http.maxBodyBytes must be between 1024 and 67108864";
    // True when exactly one of the two is set; both or neither pass.
    if (h.tlsCertificate.empty() != h.tlsKey.empty()) return "http.tlsCertificate and http.tlsKey go together";
    return std::nullopt;
}

}  // namespace

// A relative XDG_DATA_HOME is ignored, as the XDG rules ask, and the test for '/' rules out an
// empty one too. With XDG_DATA_HOME=/data the result is /data/floebolt-server. With neither
// variable usable, the folder is relative to the working directory.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "floebolt-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/floebolt-server";
    return "floebolt-server-data";
}

// The text is kept by hand: a new option in ParseCommandLine or a new key in ApplyConfigJson has
// to be added here as well.
std::string HelpText() {
    return "usage: floebolt-server [options]\n"
           "\n"
           "The reference game server of floebolt: plain-text replies on \"/?r=ROUTE&...\", SQLite or\n"
           "PostgreSQL storage.\n"
           "\n"
           "options:\n"
           "  --host HOST        address to listen on (default 127.0.0.1)\n"
           "  --port PORT        port to listen on; 0 picks a free one (default 8080)\n"
           "  --data-dir DIR     folder of the database and the access log\n"
           "                     (default $XDG_DATA_HOME/floebolt-server)\n"
           "  --tables-dir DIR   published remote tables, DIR/VERSION/NAME.csv (default DATA-DIR/tables)\n"
           "  --files-dir DIR    the remote file store (promotion pictures), DIR/vN/NAME, served at\n"
           "                     /files/vN/NAME (default DATA-DIR/files)\n"
           "  --database URI     a PostgreSQL database, postgresql://..., that several server processes\n"
           "                     may share (default: the SQLite file DATA-DIR/floebolt.sqlite3)\n"
           "  --config FILE      JSON configuration: cipherPassphrase, cipherMarker, saveDataKey,\n"
           "                     flagDataKey, and optionally host, port, dataDir, tablesDir, filesDir,\n"
           "                     accessLog, threads, developerRoutes, trustedProxy, wordFilterFile,\n"
           "                     mailOutbox, database, databaseConnections, accounts, http, floods,\n"
           "                     friends, operations, verifyRuns, listUnverifiedBests, replayProgram,\n"
           "                     replayContent, replayWorkers, replayMaxBytes, replayMaxFrames,\n"
           "                     replayTimeoutMs, replayQueue\n"
           "                     (default: the source tree's content/settings.json)\n"
           "  --help             show this text\n"
           "\n"
           "The first line on standard output is \"listening on HOST:PORT\". SIGINT or SIGTERM stops the\n"
           "server after the requests in progress.\n";
}

// Changes only the fields whose keys are present, and returns an error text or nothing. Unknown
// keys are ignored, so a misspelt one leaves the default in place without a message. After an
// error the config may be half filled and must not be used. `origin` only names the source in the
// messages.
std::optional<std::string> ApplyConfigJson(ServerConfig& config, std::string_view json, std::string_view origin) {
    // The last argument turns parse exceptions off: bad JSON comes back as a discarded value,
    // tested on the next line. Type errors further down still throw, hence the try block.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::string(origin) + ": not a JSON object";
    const std::string where(origin);
    try {
        // A null value counts as present and has the wrong type, so it ends in the error below
        // rather than in the default.
        const auto text = [&](const char* key, std::string& out) {
            if (parsed.contains(key)) out = parsed.at(key).get<std::string>();
        };
        // The path is stored as written. A relative one is thus taken from the working directory,
        // not from the config file's folder.
        const auto path = [&](const char* key, std::filesystem::path& out) {
            if (parsed.contains(key)) out = parsed.at(key).get<std::string>();
        };
        text("cipherPassphrase", config.cipher.passphrase);
        text("cipherMarker", config.cipher.marker);
        text("saveDataKey", config.saveDataKey);
        text("flagDataKey", config.flagDataKey);
        text("host", config.host);
        text("trustedProxy", config.trustedProxy);
        text("database", config.database);
        if (parsed.contains("databaseConnections")) config.databaseConnections = parsed.at("databaseConnections").get<int>();
        path("dataDir", config.dataDir);
        path("tablesDir", config.tablesDir);
        path("filesDir", config.filesDir);
        path("accessLog", config.accessLog);
        path("wordFilterFile", config.wordFilterFile);
        path("mailOutbox", config.mailOutbox);
        if (parsed.contains("port")) config.port = parsed.at("port").get<int>();
        if (parsed.contains("threads")) config.threads = parsed.at("threads").get<int>();
        if (parsed.contains("developerRoutes")) config.developerRoutes = parsed.at("developerRoutes").get<bool>();
        ReplayConfig& r = config.replay;
        if (parsed.contains("verifyRuns")) r.verifyRuns = parsed.at("verifyRuns").get<bool>();
        if (parsed.contains("listUnverifiedBests")) r.listUnverifiedBests = parsed.at("listUnverifiedBests").get<bool>();
        path("replayProgram", r.program);
        // The given list replaces the default folders instead of adding to them.
        if (parsed.contains("replayContent")) {
            r.content.clear();
            for (const std::string& folder : parsed.at("replayContent").get<std::vector<std::string>>())
                r.content.emplace_back(folder);
        }
        ReadNumbers(parsed, {{"replayWorkers", &r.workers}, {"replayMaxBytes", &r.maxBytes},
                             {"replayMaxFrames", &r.maxFrames}, {"replayTimeoutMs", &r.timeoutMs},
                             {"replayQueue", &r.queue}});
        // Without this test a section such as "accounts": 5 would pass unnoticed, because
        // contains() is false for a value that is not an object and every number in it would seem
        // absent.
        for (const char* key : {"accounts", "floods", "friends", "operations", "http"})
            if (parsed.contains(key) && !parsed.at(key).is_object()) return where + ": " + key + " must be an object";
        // Stands in for an absent section, so that the reads below find no keys and keep the
        // defaults. It has to outlive the references that `section` returns.
        const nlohmann::json none = nlohmann::json::object();
        const auto section = [&](const char* key) -> const nlohmann::json& { return parsed.contains(key) ? parsed.at(key) : none; };
        AccountLimits& a = config.accounts;
        ReadNumbers(section("accounts"),
                    {{"passwordHashOps", &a.passwordHashOps}, {"passwordHashMemoryKiB", &a.passwordHashMemoryKiB},
                     {"loginFailureLimit", &a.loginFailureLimit}, {"loginAddressFailureLimit", &a.loginAddressFailureLimit},
                     {"loginLockSeconds", &a.loginLockSeconds}, {"loginLockMaxSeconds", &a.loginLockMaxSeconds},
                     {"verifyCodeSeconds", &a.verifyCodeSeconds}, {"verifyAttemptLimit", &a.verifyAttemptLimit},
                     {"verifyResendSeconds", &a.verifyResendSeconds}, {"pictureMaxBytes", &a.pictureMaxBytes},
                     {"pictureMaxSide", &a.pictureMaxSide}, {"sessionIdleDays", &a.sessionIdleDays},
                     {"passwordHashesAtOnce", &a.passwordHashesAtOnce}, {"passwordHashesWaiting", &a.passwordHashesWaiting}});
        FloodLimits& f = config.floods;
        ReadNumbers(section("floods"), {{"windowSeconds", &f.windowSeconds}, {"accountsPerAddress", &f.accountsPerAddress},
                                        {"mailsPerAddress", &f.mailsPerAddress}, {"mailsPerTarget", &f.mailsPerTarget}});
        OperationsConfig& o = config.operations;
        const nlohmann::json& operations = section("operations");
        // One element that is not a string makes the whole list fail. Whether each text is an
        // address range is left to Validate.
        if (operations.contains("allowFrom")) o.allowFrom = operations.at("allowFrom").get<std::vector<std::string>>();
        ReadNumbers(operations, {{"pruneEverySeconds", &o.pruneEverySeconds}, {"emailCodeDays", &o.emailCodeDays},
                                 {"loginFailureDays", &o.loginFailureDays}, {"uploadDigestDays", &o.uploadDigestDays},
                                 {"runTextDays", &o.runTextDays}, {"unplayedAccountDays", &o.unplayedAccountDays},
                                 {"friendRequestDays", &o.friendRequestDays}, {"dailyDays", &o.dailyDays}});
        FriendConfig& fr = config.friends;
        ReadNumbers(section("friends"), {{"maxFriends", &fr.limits.maxFriends}, {"maxPendingSent", &fr.limits.maxPendingSent},
                                         {"maxPendingReceived", &fr.limits.maxPendingReceived},
                                         {"requestsPerDay", &fr.requestsPerDay}});
        HttpLimits& h = config.http;
        const nlohmann::json& http = section("http");
        ReadNumbers(http, {{"maxConnections", &h.maxConnections}, {"headerSeconds", &h.headerSeconds},
                           {"bodySeconds", &h.bodySeconds}, {"keepAliveSeconds", &h.keepAliveSeconds},
                           {"maxBodyBytes", &h.maxBodyBytes}});
        if (http.contains("tlsCertificate")) h.tlsCertificate = http.at("tlsCertificate").get<std::string>();
        if (http.contains("tlsKey")) h.tlsKey = http.at("tlsKey").get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        return where + ": a value has the wrong type (" + e.what() + ")";
    }
    // Checked here because Validate leaves the port out. A bad port in the file is an error even
    // when --port would have replaced it.
    if (config.port < 0 || config.port > 65535) return where + ": port must be between 0 and 65535";
    return std::nullopt;
}

// Works in two passes: the loop only collects option texts, then the config is put together from
// the file, the options and the defaults. On success the action keeps the value it starts with;
// the caller must look at it before using the config.
CommandLineResult ParseCommandLine(std::span<const std::string_view> args) {
    CommandLineResult result;
    // Marks the shared result as an error and returns a copy of it, so a check can fail in one
    // statement.
    const auto fail = [&](std::string message) {
        result.action = CommandLineResult::Action::Error;
        result.message = std::move(message);
        return result;
    };

    // The options wait here until the file has been read, since --config may come after the
    // others. An optional tells an option that was not given from one that was.
    struct Given {
        std::optional<std::string> host, port, dataDir, tablesDir, filesDir, database, config;
    } given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Answers before a config file is opened, so help works without one. Arguments are handled
        // from left to right, so an unknown option before --help is still reported as an error.
        if (arg == "--help" || arg == "-h") {
            result.action = CommandLineResult::Action::Help;
            result.message = HelpText();
            return result;
        }
        std::string_view name = arg;
        std::optional<std::string> value;
        // Only the first '=' splits: "--config=a=b.json" gives the name "--config" and the value
        // "a=b.json".
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
        }
        // Each branch below either sets the slot or returns, so it is never null at the assignment
        // that ends the loop. An argument without dashes also ends in the last branch, as there
        // are no positional ones.
        std::optional<std::string>* slot = nullptr;
        if (name == "--host") slot = &given.host;
        else if (name == "--port") slot = &given.port;
        else if (name == "--data-dir") slot = &given.dataDir;
        else if (name == "--tables-dir") slot = &given.tablesDir;
        else if (name == "--database") slot = &given.database;
        else if (name == "--files-dir") slot = &given.filesDir;
        else if (name == "--config") slot = &given.config;
        else return fail("unknown option: " + std::string(arg) + " (see --help)");
        // The next argument is taken as the value even if it looks like an option: "--host --port"
        // makes "--port" the host. Stepping i keeps the loop from reading it again.
        if (!value) {
            if (i + 1 >= args.size()) return fail(std::string(name) + " needs a value");
            value = std::string(args[++i]);
        }
        // Catches "--host=" as well as an empty argument. When an option is repeated, the last
        // value stays.
        if (value->empty()) return fail(std::string(name) + " needs a value");
        *slot = *value;
    }

    // A reference, so that the changes below land in the result that is returned.
    ServerConfig& config = result.config;
    config.configFile = given.config ? std::filesystem::path(*given.config)
                                     : std::filesystem::path(FLOEBOLT_DEFAULT_SERVER_CONFIG);
    if (config.configFile.empty()) return fail("no configuration: pass --config FILE");
    std::ifstream in(config.configFile, std::ios::binary);
    if (!in) return fail("cannot read the configuration " + config.configFile.string());
    std::stringstream content;
    // An empty file adds nothing here, and ApplyConfigJson then reports that it is not a JSON
    // object.
    content << in.rdbuf();
    if (auto error = ApplyConfigJson(config, content.str(), config.configFile.string())) return fail(*error);

    // From here the options overwrite what the file set; done earlier, the file would win.
    if (given.host) config.host = *given.host;
    if (given.port) {
        const auto port = ParsePort(*given.port);
        if (!port) return fail("--port must be a number from 0 to 65535");
        config.port = *port;
    }
    if (given.dataDir) config.dataDir = *given.dataDir;
    if (given.tablesDir) config.tablesDir = *given.tablesDir;
    // As an empty value was refused above, this option cannot turn a PostgreSQL database named in
    // the file back into the SQLite file.
    if (given.database) config.database = *given.database;
    if (given.filesDir) config.filesDir = *given.filesDir;
    // The data folder must be settled first, because the five paths after it are built on it. With
    // --data-dir /srv/game and nothing else set, the tables are in /srv/game/tables and the log is
    // /srv/game/access.log.
    if (config.dataDir.empty()) config.dataDir = DefaultDataDir();
    if (config.tablesDir.empty()) config.tablesDir = config.dataDir / "tables";
    if (config.filesDir.empty()) config.filesDir = config.dataDir / "files";
    if (config.accessLog.empty()) config.accessLog = config.dataDir / "access.log";
    if (config.wordFilterFile.empty()) config.wordFilterFile = config.dataDir / "word-filter.txt";
    if (config.mailOutbox.empty()) config.mailOutbox = config.dataDir / "outbox";
    // Runs last so that it judges the values the server will really use. The message begins with
    // the config file's name even when the bad value came from an option.
    if (auto error = Validate(config)) return fail(config.configFile.string() + ": " + *error);
    return result;
}

}  // namespace server
