/*
 * Starts a private PostgreSQL server in a temporary folder and hands out numbered databases in it.
 * The constructor forks a cleanup process before it runs initdb and pg_ctl, so a failure in either
 * still leaves someone to remove the folder. That process blocks on a pipe whose write end the
 * test process holds; closing it, by the destructor or by the process ending, sets off the stop
 * and the deletion. One cluster is shared by all callers of Shared, and a mutex keeps concurrent
 * NewDatabase calls from using the same number.
 */
#include "tests/support/postgres_cluster.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/support/run_program.h"

namespace test_support {
namespace {

constexpr const char* kUser = "postgres";

// The newest installed server's programs, or the folder $FLOEBOLT_TEST_POSTGRES_BIN names.
std::filesystem::path FindBinaries() {
    // A variable that is set but empty counts as unset.
    if (const char* given = std::getenv("FLOEBOLT_TEST_POSTGRES_BIN"); given && *given) return given;
    std::filesystem::path best;
    std::error_code ec;
    // With the error code a missing folder gives an empty loop instead of an exception, and the
    // check on `best` below reports it. Version folders without initdb are passed over.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(entry.path() / "bin/initdb") && entry.path() > best) best = entry.path();
    if (best.empty()) throw std::runtime_error("no PostgreSQL server installed (scripts/install-deps installs it)");
    return best / "bin";
}

bool IsRoot() { return ::geteuid() == 0; }

// Runs a program (as the postgres user under root), its output to `log`; its exit status.
int Run(std::vector<std::string> args, const std::filesystem::path& log) {
    // PostgreSQL refuses to run as root. The "--" ends runuser's own options, so that those of the
    // program reach the program.
    if (IsRoot()) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", kUser, "--"});
    return RunProgram(args, log, {.append = true, .withErrors = true});
}

std::string ReadLog(const std::filesystem::path& log) {
    std::string text;
    // A log that cannot be opened gives an empty text, so building an error message does not
    // itself fail.
    if (FILE* f = std::fopen(log.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

bool TestsUsePostgres() {
    const char* store = std::getenv("FLOEBOLT_TEST_STORE");
    return store && std::string(store) == "postgresql";
}

// `durable` counts only in the call that creates the cluster; later calls get the existing one
// whatever they pass. When the constructor throws, the pointer stays empty and the next call tries
// again.
PostgresCluster& PostgresCluster::Shared(bool durable) {
    static std::unique_ptr<PostgresCluster> cluster;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!cluster) cluster.reset(new PostgresCluster(durable));
    return *cluster;
}

PostgresCluster::PostgresCluster(bool durable) : bin_(FindBinaries()) {
    // mkdtemp writes the chosen name over the six X's, so the string must be writable and is read
    // back afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "floebolt-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the PostgreSQL cluster");
    folder_ = pattern;
    if (IsRoot()) {
        // The folder was made by root, for root alone; without the change of owner initdb could
        // not write into it.
        const passwd* user = ::getpwnam(kUser);
        if (!user || ::chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0)
            throw std::runtime_error("cannot give the cluster folder to the postgres user");
    }
    const std::filesystem::path log = folder_ / "cluster.log";
    const std::string data = (folder_ / "data").string();

    // The watchdog: it waits until this process ends (its pipe closes) and then stops and deletes the cluster.
    int pipe[2];
    // Close-on-exec keeps the write end out of the programs started later. A server that inherited
    // it would hold the pipe open, and the watchdog would never see it close.
    if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The argument lists are built before the fork because the child of a process with several
    // threads should not allocate memory. An immediate stop skips the final checkpoint, which is
    // wasted on data about to be deleted.
    std::vector<std::string> stop = {(bin_ / "pg_ctl").string(), "-D", data, "-m", "immediate", "-w", "stop"};
    if (IsRoot()) stop.insert(stop.begin(), {"/usr/sbin/runuser", "-u", kUser, "--"});
    std::vector<char*> stopArgv;
    for (auto& a : stop) stopArgv.push_back(a.data());
    stopArgv.push_back(nullptr);
    std::string folderText = folder_.string();
    char rmName[] = "rm", rmFlags[] = "-rf";
    char* removeArgv[] = {rmName, rmFlags, folderText.data(), nullptr};
    watchdog_ = ::fork();
    if (watchdog_ == 0) {
        ::close(pipe[1]);
        ::setsid();  // a terminal's Ctrl-C to the tests reaches it only through the pipe
        char byte;
        // Nothing is ever written to the pipe: read returns 0 once the last write end is closed,
        // and an interrupted read (-1) goes round again.
        while (::read(pipe[0], &byte, 1) != 0) {
        }
        // execv replaces the calling process, so the stop gets a child of its own and the watchdog
        // remains to run rm. The removal follows even if pg_ctl fails, as it does when the server
        // never started.
        if (const pid_t stopper = ::fork(); stopper == 0) {
            ::execv(stopArgv[0], stopArgv.data());
            ::_exit(127);
        } else if (stopper > 0) {
            int status;
            ::waitpid(stopper, &status, 0);
        }
        ::execv("/bin/rm", removeArgv);
        ::_exit(127);
    }
    ::close(pipe[0]);
    watchdogPipe_ = pipe[1];

    // "trust" admits connections without a password, which is why the addresses from NewDatabase
    // carry only a user name.
    if (Run({(bin_ / "initdb").string(), "-D", data, "-U", kUser, "-A", "trust", "-E", "UTF8", "--locale=C",
             "--no-sync"},
            log) != 0)
        throw std::runtime_error("initdb failed:\n" + ReadLog(log));
    std::string settings = "-c listen_addresses='' -c unix_socket_directories='" + folder_.string() +
                           "' -c max_connections=200 -c shared_buffers=32MB";
    if (!durable) settings += " -c fsync=off -c full_page_writes=off";
    // With -w pg_ctl returns only once the server has started or failed, so NewDatabase can
    // connect without retrying.
    if (Run({(bin_ / "pg_ctl").string(), "-D", data, "-o", settings, "-l", (folder_ / "server.log").string(), "-w",
             "start"},
            log) != 0)
        throw std::runtime_error("pg_ctl start failed:\n" + ReadLog(log) + ReadLog(folder_ / "server.log"));
}

PostgresCluster::~PostgresCluster() {
    ::close(watchdogPipe_);
    // The pipe must be closed before this wait, or both processes would wait for each other. The
    // watchdog turns into rm under the same process id, so the folder has been dealt with when
    // waitpid returns.
    int status = 0;
    if (watchdog_ > 0) ::waitpid(watchdog_, &status, 0);
}

std::string PostgresCluster::NewDatabase() {
    std::lock_guard lock(mutex_);
    const std::string name = "test_" + std::to_string(++databases_);
    // The address has no host before the path; a `host` parameter that begins with a slash is
    // taken by libpq as the folder of the Unix socket.
    const std::string admin = "postgresql:///postgres?host=" + folder_.string() + "&user=" + kUser;
    PGconn* conn = PQconnectdb(admin.c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied into a string because PQfinish and PQclear free the messages, and the throw comes
        // after both.
        error = PQerrorMessage(conn);
    } else {
        PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());  // a name of our own making
        if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQresultErrorMessage(result);
        PQclear(result);
    }
    PQfinish(conn);
    if (!error.empty()) throw std::runtime_error("cannot create a test database: " + error);
    return "postgresql:///" + name + "?host=" + folder_.string() + "&user=" + kUser;
}

}  // namespace test_support
