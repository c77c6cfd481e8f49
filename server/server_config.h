// The server's configuration: where it listens, where it keeps its data, the cipher values it shares with
// the game, and the switches of the operator. Read from a JSON file (the same top-level keys as the game's
// settings for the shared values), then from the command line.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/payload_cipher.h"
#include "server/store/friend_records.h"

namespace server {

// The operator's knobs of the account routes ("accounts" object of the config). Tests use small values.
struct AccountLimits {
    int passwordHashOps = 2;             // Argon2id passes
    int passwordHashMemoryKiB = 65536;   // Argon2id memory
    int loginFailureLimit = 5;           // tries at one name from one address before they pause
    int loginAddressFailureLimit = 30;   // read for older configs; no longer used (it paused shared addresses)
    int loginLockSeconds = 30;           // the first pause; each further one doubles
    int loginLockMaxSeconds = 3600;      // the longest pause
    int verifyCodeSeconds = 900;         // an e-mail code expires this long after it was sent
    int verifyAttemptLimit = 5;          // wrong codes before a code is dead
    int verifyResendSeconds = 60;        // the least time between two codes to one address
    int pictureMaxBytes = 262144;        // largest avatar picture (JPEG bytes)
    int pictureMaxSide = 1024;           // largest avatar picture width or height
    int sessionIdleDays = 180;           // a session not used this long has expired
    int passwordHashesAtOnce = 2;        // Argon2id computations running at once, server-wide
    int passwordHashesWaiting = 2;       // more that may wait for a turn; beyond that a request gets 503
};

// Floods that need no account ("floods" object), counted per window of windowSeconds.
struct FloodLimits {
    int windowSeconds = 3600;
    int accountsPerAddress = 20;         // new accounts from one peer address
    int mailsPerAddress = 10;            // verification mails asked for from one peer address
    int mailsPerTarget = 4;              // verification mails to one e-mail address
};

// The friend routes' limits ("friends" object): the relations a player may hold, and the requests (new and
// resent) one player may send in a day, counted in memory.
struct FriendConfig {
    FriendLimits limits;
    int requestsPerDay = 30;
};

// How the server holds connections ("http" object of the config).
struct HttpLimits {
    int maxConnections = 256;        // connections held at once (waiting, queued, served); more get 503
    int headerSeconds = 10;          // from a connection's start until its request line and headers are in
    int bodySeconds = 20;            // for a request's whole body, and for writing its reply
    int keepAliveSeconds = 5;        // an idle kept-alive connection closes after this
    int maxBodyBytes = 4 << 20;      // the largest request body, in any transfer encoding
    std::filesystem::path tlsCertificate;  // PEM certificate chain; with tlsKey, the server speaks HTTPS only
    std::filesystem::path tlsKey;          // PEM private key
};

// The operator's side ("operations" object): who may read the health and metrics routes, and how old
// the rows are that pruning removes (each in days; pruning runs every pruneEverySeconds and once at start).
struct OperationsConfig {
    std::vector<std::string> allowFrom = {"127.0.0.0/8", "::1/128"};  // CIDR ranges
    int pruneEverySeconds = 3600;
    int emailCodeDays = 7;               // e-mail codes, after they expired
    int loginFailureDays = 30;           // wrong-password counters not touched since, and not pausing
    int uploadDigestDays = 90;           // digests of result uploads already counted
    int runTextDays = 400;               // run texts already counted (a replay older than this is not known)
    int unplayedAccountDays = 30;        // accounts never played, never named, without password or score
    int friendRequestDays = 30;          // friend requests unanswered since sent (they expire after 7 days)
    int dailyDays = 7;                   // the daily runs (and seeds) of days this long before today
};

// How the server checks a best by replaying its recording ("replay" keys at the top level of the config):
// worker processes of the replay program, each started on one content folder.
struct ReplayConfig {
    bool verifyRuns = true;              // false: bests are stored unverified and recordings are not replayed
    bool listUnverifiedBests = false;    // the world boards and ranks show unverified bests too
    std::filesystem::path program;       // empty: floebolt-replay beside the server's executable
    std::vector<std::filesystem::path> content;  // empty: the server's own content folder
    int workers = 0;                     // per content folder; 0: min(cores, 4)
    int maxBytes = 262144;               // a longer recording is refused unread
    int maxFrames = 108000;              // 30 minutes of logic frames; a longer run is refused
    int timeoutMs = 4000;                // wall time a job may take before its worker is killed (and its
                                         // longest wait for a worker): both within the game's 10 s
    int queue = 64;                      // jobs that may wait for a worker; more are answered "not now"
};

struct ServerConfig {
    std::string host = "127.0.0.1";
    int port = 8080;                     // 0: a free port, told on the first output line
    std::filesystem::path dataDir;       // holds the SQLite file and, by default, the access log and tables
    // Empty: the SQLite file in dataDir. "postgresql://…": that PostgreSQL database, which several server
    // processes may share (a password belongs in ~/.pgpass or PGPASSFILE, not here).
    std::string database;
    int databaseConnections = 4;         // PostgreSQL connections this process keeps at most
    std::filesystem::path tablesDir;     // published table versions: <tablesDir>/<version>/<Name>.csv
    std::filesystem::path filesDir;      // the remote file store (promotion pictures): <filesDir>/v<N>/<name>
    std::filesystem::path accessLog;     // empty: <dataDir>/access.log; "-": standard error
    std::filesystem::path configFile;    // the file the values came from
    int threads = 8;                     // request worker threads
    bool developerRoutes = false;        // the developer panel's routes answer only when set
    // The address of a reverse proxy in front of the server: only requests from it have their client
    // address taken from its "X-Forwarded-For" header. Empty: the peer is the client.
    std::string trustedProxy;

    engine::PayloadCipherKeys cipher;    // shared with the game
    std::string saveDataKey;
    std::string flagDataKey;

    std::filesystem::path wordFilterFile;  // refused words, one a line; empty: <dataDir>/word-filter.txt
    std::filesystem::path mailOutbox;      // one file per e-mail sent; empty: <dataDir>/outbox
    AccountLimits accounts;
    HttpLimits http;
    FloodLimits floods;
    FriendConfig friends;
    OperationsConfig operations;
    ReplayConfig replay;

    std::filesystem::path databasePath() const { return dataDir / "floebolt.sqlite3"; }
    bool usesPostgres() const { return !database.empty(); }
};

struct CommandLineResult {
    enum class Action { Run, Help, Error };
    Action action = Action::Run;
    ServerConfig config;
    std::string message;  // the help text or the error
};

// Parses "--help", "--host", "--port", "--data-dir", "--tables-dir", "--database", "--config" (each "--opt VALUE" or
// "--opt=VALUE"), loads the config file (the given one, else the build's default) and checks the values.
CommandLineResult ParseCommandLine(std::span<const std::string_view> args);

std::string HelpText();

// Applies the keys of a JSON config object; the reason on error.
std::optional<std::string> ApplyConfigJson(ServerConfig& config, std::string_view json, std::string_view origin);

// The default data folder: $XDG_DATA_HOME/floebolt-server, else ~/.local/share/floebolt-server.
std::filesystem::path DefaultDataDir();

}  // namespace server
