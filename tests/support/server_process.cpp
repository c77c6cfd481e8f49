/*
 * Runs the server binary as a child process and talks to it over HTTP. The constructor writes a
 * merged settings file, spawns the server with port 0, learns the real port from the first line of
 * its output, and then polls with Get until something answers. Stop ends and reaps the child; the
 * destructor and the constructor's failure paths go through it too. A positive `pid_` means a
 * child that has not been reaped yet, and the other methods rely on that.
 */
#include "tests/support/server_process.h"

#include "tests/support/postgres_cluster.h"

#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

extern char** environ;

#ifndef FLOEBOLT_SERVER_BINARY
#error "FLOEBOLT_SERVER_BINARY must name the built floebolt-server"
#endif
#ifndef FLOEBOLT_SOURCE_CONTENT_DIR
#error "FLOEBOLT_SOURCE_CONTENT_DIR must name the source tree's content folder"
#endif

namespace test_support {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStartLimit = std::chrono::seconds(15);
constexpr auto kStopLimit = std::chrono::seconds(10);

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The first line the server writes, or none when it ends or the time is up.
std::optional<std::string> ReadFirstLine(int fd) {
    std::string line;
    const auto deadline = Clock::now() + kStartLimit;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 100 ms so that the deadline is checked even when the server stays
        // silent.
        if (::poll(&p, 1, 100) <= 0) continue;
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        // End of file: the server has closed its output, normally by exiting, so there is no point
        // in waiting out the limit.
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line.push_back(c);
    }
    // A line begun but not finished in time is dropped.
    return std::nullopt;
}

}  // namespace

std::filesystem::path ServerProcess::Binary() {
    // Another build of the server (an older one, to see a test fail before a mend) when the variable names one.
    if (const char* other = std::getenv("FLOEBOLT_TEST_SERVER_BINARY"); other && *other) return other;
    return FLOEBOLT_SERVER_BINARY;
}
std::filesystem::path ServerProcess::ReplayBinary() {
    if (const char* other = std::getenv("FLOEBOLT_TEST_REPLAY_BINARY"); other && *other) return other;
    return FLOEBOLT_REPLAY_BINARY;
}
std::filesystem::path ServerProcess::DefaultConfig() { return std::filesystem::path(FLOEBOLT_SOURCE_CONTENT_DIR) / "settings.json"; }

ServerProcess::ServerProcess() : ServerProcess(Options{}) {}

ServerProcess::ServerProcess(Options options)
    : folder_("floebolt-server-test"), stopSignal_(options.stopSignal), https_(options.https) {
    dataDir_ = folder_ / "data";
    tablesDir_ = options.tablesDir.empty() ? dataDir_ / "tables" : options.tablesDir;
    stderrFile_ = folder_ / "server.stderr";
    std::filesystem::create_directories(tablesDir_);

    std::filesystem::path config = folder_ / "server.json";
    {
        // A settings file that cannot be read gives an empty text, on which parse throws, so the
        // test stops here and not with a half-configured server.
        nlohmann::json settings = nlohmann::json::parse(ReadFile(DefaultConfig()));
        if (options.developerRoutes) settings["developerRoutes"] = true;
        // Bests are replayed by the built replay program, as on a real server; a build without it keeps
        // them unverified (and lists them).
        const std::filesystem::path replay = ReplayBinary();
        if (std::filesystem::exists(replay)) settings["replayProgram"] = replay.string();
        else settings["verifyRuns"] = false;
        // Merged last, so a test's patch wins over the choices above, for example {"verifyRuns":
        // false} where the replay program exists. In a merge patch a null value removes the key.
        if (!options.settingsPatch.empty()) settings.merge_patch(nlohmann::json::parse(options.settingsPatch));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server is started.
        std::ofstream(config) << settings.dump(2);
    }

    // Port 0 lets the system pick a free port, so several servers can run side by side.
    std::vector<std::string> args = {Binary().string(), "--host", host_, "--port", "0", "--data-dir", dataDir_.string(),
                                     "--tables-dir", tablesDir_.string(), "--config", config.string()};
    database_ = options.database;
    // A database named in the options wins, also when the tests otherwise run on SQLite.
    if (database_.empty() && TestsUsePostgres()) database_ = PostgresCluster::Shared().NewDatabase();
    if (!database_.empty()) args.insert(args.end(), {"--database", database_});
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    // The pointers refer to the strings in `args`, which must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // The child keeps only the copies made by dup2, which do not inherit close-on-exec; the
    // original descriptors vanish when the server binary is loaded.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int err = ::open(stderrFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // If the file could not be opened, the server writes to the test's own standard error and
    // errorOutput stays empty.
    if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    // The child starts with the default signal mask and dispositions, whatever the test runner set.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // The parent's write end is closed soon after this. While it stayed open, ReadFirstLine would
    // see no end of file from a server that died early and would wait the full 15 seconds.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    if (err >= 0) ::close(err);
    if (spawned != 0) {
        ::close(out[0]);
        // A failed spawn leaves the value unspecified, and Stop must not signal some unrelated
        // process.
        pid_ = -1;
        throw std::runtime_error("cannot start " + Binary().string());
    }

    const auto line = ReadFirstLine(out[0]);
    ::close(out[0]);
    const std::string prefix = "listening on " + host_ + ":";
    if (!line || !line->starts_with(prefix)) {
        // A constructor that throws gets no destructor call, so the child must be ended here.
        // Stopping first also lets the message include what the server wrote while shutting down.
        Stop();
        throw std::runtime_error("floebolt-server did not start: " + line.value_or("(no output)") + "\n" + errorOutput());
    }
    port_ = std::stoi(line->substr(prefix.size()));
    root_ = std::string(https_ ? "https://" : "http://") + host_ + ":" + std::to_string(port_) + "/";

    // Ready once it answers anything (an unknown route gives 404).
    const auto deadline = Clock::now() + kStartLimit;
    // Status 0 means that no HTTP reply came, such as a refused connection, so any real status
    // ends the loop.
    while (Get("/").status == 0) {
        if (Clock::now() > deadline) {
            Stop();
            throw std::runtime_error("floebolt-server does not answer\n" + errorOutput());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

ServerProcess::~ServerProcess() { Stop(); }

ServerProcess::Reply ServerProcess::Get(const std::string& pathAndQuery) const {
    // The client wants scheme, host and port without a path, so the final slash of `root_` is cut
    // off. Each call makes its own client and shares no connection with others.
    httplib::Client client(root_.substr(0, root_.size() - 1));
    if (https_) client.enable_server_certificate_verification(false);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(10, 0);
    const auto result = client.Get(pathAndQuery.c_str());
    // A failed connection or a timeout becomes status 0 with an empty body, not an exception.
    if (!result) return {};
    return {result->status, result->body};
}

ServerProcess::Reply ServerProcess::PostForm(const std::string& body) const {
    httplib::Client client(root_.substr(0, root_.size() - 1));
    if (https_) client.enable_server_certificate_verification(false);
    client.set_connection_timeout(2, 0);
    // Allows 30 seconds for the answer, against 10 in Get.
    client.set_read_timeout(30, 0);
    const auto result = client.Post("/", body, "application/x-www-form-urlencoded");
    if (!result) return {};
    return {result->status, result->body};
}

int ServerProcess::Stop() {
    // Makes a second call harmless, so a test may stop the server itself before the destructor
    // does.
    if (pid_ <= 0) return -1;
    ::kill(pid_, stopSignal_);
    const auto deadline = Clock::now() + kStopLimit;
    int status = 0;
    while (true) {
        // Polls without blocking, since a plain waitpid has no time limit. Reaping the child also
        // frees its process id, hence the reset of `pid_` on both ways out.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (Clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // A server that dies from the signal instead of handling it and exiting also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long ServerProcess::peakMemoryKiB() const {
    if (pid_ <= 0) return 0;
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid_) + "/status"));
    // The kernel writes a line such as "VmHWM:   20480 kB"; cutting the six characters of the
    // label leaves text from which stol skips the blanks, reads 20480 and stops at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return 0;
}

// Reads the file anew on each call and also works after Stop, as long as this object and its
// folder exist.
std::string ServerProcess::errorOutput() const { return ReadFile(stderrFile_); }

}  // namespace test_support
