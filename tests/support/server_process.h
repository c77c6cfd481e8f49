// The real floebolt-server for end-to-end tests: started on a free loopback port with a temporary data
// folder (and, when the tests run on PostgreSQL, a new database in the test cluster), ready once it
// answers, stopped (SIGTERM, then waited for) at the end.
//
//   test_support::ServerProcess server;               // throws when it does not come up
//   game settings: GameSettings::Instance().SetServer(server.root());
//   auto reply = server.Get("/?r=config/check&version=1");
#pragma once

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/temp_folder.h"

namespace test_support {

class ServerProcess {
public:
    struct Options {
        std::filesystem::path tablesDir;     // empty: <data folder>/tables (made empty)
        bool developerRoutes = false;        // writes a config that switches them on
        std::string settingsPatch;           // a JSON object merged into the source tree's settings
        bool https = false;                  // the patch gives it a certificate: probe and Get over TLS
        std::vector<std::string> extraArgs;  // more command-line arguments
        int stopSignal = SIGTERM;            // what Stop sends (SIGINT: as from a terminal)
        // A PostgreSQL database ("postgresql://…") the server uses, e.g. one that several servers share;
        // empty: a new database in the test cluster when the tests run on PostgreSQL, else the SQLite file.
        std::string database;
    };

    struct Reply {
        int status = 0;  // 0: no reply
        std::string body;
    };

    ServerProcess();
    explicit ServerProcess(Options options);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // The server's peak resident memory so far (VmHWM), in KiB; 0 when it is not running.
    long peakMemoryKiB() const;
    const std::string& host() const { return host_; }
    // "http://127.0.0.1:PORT/" (or https), the game's server root.
    const std::string& root() const { return root_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& tablesDir() const { return tablesDir_; }
    // The PostgreSQL database the server uses; empty on SQLite.
    const std::string& database() const { return database_; }

    // A blocking GET of a path and query on the server ("/?r=..."), without the game's client (over TLS
    // without checking the certificate: the tests of the client check it).
    Reply Get(const std::string& pathAndQuery) const;
    // A POST of a URL-encoded form body to "/" (as the game sends an upload with a recording).
    Reply PostForm(const std::string& body) const;

    // The stop signal and wait (SIGKILL after 10 s); the exit status, or -1 when it had to be killed or was
    // stopped before. Also done by the destructor.
    int Stop();
    bool running() const { return pid_ > 0; }
    // What the server wrote on standard error so far.
    std::string errorOutput() const;

    // The built floebolt-server (or the one $FLOEBOLT_TEST_SERVER_BINARY names) and the source tree's settings.
    static std::filesystem::path Binary();
    static std::filesystem::path DefaultConfig();
    // The built floebolt-replay (or the one $FLOEBOLT_TEST_REPLAY_BINARY names); the servers use it when
    // it exists, else they run with verification off.
    static std::filesystem::path ReplayBinary();

private:
    TempFolder folder_;
    std::filesystem::path dataDir_;
    std::filesystem::path tablesDir_;
    std::filesystem::path stderrFile_;
    std::string database_;
    std::string host_ = "127.0.0.1";
    std::string root_;
    int port_ = 0;
    pid_t pid_ = -1;
    int stopSignal_ = SIGTERM;
    bool https_ = false;
};

}  // namespace test_support
