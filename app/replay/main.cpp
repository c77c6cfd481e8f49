// floebolt-replay: the worker that replays run recordings for the game server (see replay_worker.h).
//   floebolt-replay [--content DIR] [--max-frames N] [--max-bytes N]   jobs on stdin, answers on stdout
//   floebolt-replay [--content DIR] --content-version                  prints the content version
// With --parent PID (the server's process id) the worker ends the moment that process dies.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/floebolt/content_location.h"
#include "app/replay/replay_worker.h"
#include "engine/log/log.h"
#include "engine/strings/text_fields.h"
#include "game/run/content_version.h"

namespace {

int Usage(const std::string& error) {
    std::fprintf(stderr,
                 "floebolt-replay: %s\nusage: floebolt-replay [--parent PID] [--content DIR] [--max-frames N] "
                 "[--max-bytes N]\n"
                 "       floebolt-replay [--parent PID] [--content DIR] --content-version\n",
                 error.c_str());
    return 2;
}

// A private folder of this process under the system's temporary folder, removed when the worker ends.
class PrivateFolder {
public:
    PrivateFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "floebolt-replay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The kernel kills this process when the thread that started it ends (the server, even by kill -9, mid-
// replay). The server may have died before the request was made: then the parent is no longer the one
// named and the worker ends at once.
bool DieWithParent(pid_t parent) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    return ::getppid() == parent;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);  // a caller gone away ends the worker at its next read, not mid-write
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    std::string contentOption;
    bool printVersion = false;
    ReplayWorkerOptions options;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--parent") {
            const auto v = value();
            const auto pid = v ? engine::ParseWhole<pid_t>(*v) : std::nullopt;
            if (!pid || *pid < 1) return Usage("--parent needs the process id of the server");
            if (!DieWithParent(*pid)) return 1;  // the server is gone: nobody reads an answer
        } else if (a == "--content") {
            const auto v = value();
            if (!v || v->empty()) return Usage("--content needs a folder");
            contentOption = std::string(*v);
        } else if (a == "--max-frames") {
            const auto v = value();
            const auto n = v ? engine::ParseWhole<long long>(*v) : std::nullopt;
            if (!n || *n < 1) return Usage("--max-frames needs a count of frames of 1 or more");
            options.maxFrames = *n;
        } else if (a == "--max-bytes") {
            const auto v = value();
            const auto n = v ? engine::ParseWhole<std::size_t>(*v) : std::nullopt;
            if (!n || *n < 1) return Usage("--max-bytes needs a size of 1 or more");
            options.maxBytes = *n;
        } else if (a == "--content-version") {
            printVersion = true;
        } else if (a == "-h" || a == "--help") {
            Usage("replays run recordings");
            return 0;
        } else {
            return Usage("unknown option " + std::string(a));
        }
    }

    std::filesystem::path content;
    if (auto error = LocateContentFolder(contentOption, content)) {
        std::fprintf(stderr, "floebolt-replay: %s\n", error->c_str());
        return 2;
    }
    const ContentVersionResult version = ContentVersion(content);
    if (version.version.empty()) {
        std::fprintf(stderr, "floebolt-replay: %s\n", version.error.c_str());
        return 2;
    }
    if (printVersion) {
        std::printf("%s\n", version.version.c_str());
        return 0;
    }

    const PrivateFolder data;
    if (data.path().empty()) {
        std::fprintf(stderr, "floebolt-replay: no private temporary folder could be made\n");
        return 1;
    }
    options.contentFolder = content;
    options.dataFolder = data.path() / "data";
    ReplayWorker worker(options, version.version);
    return worker.Serve(stdin, stdout) ? 0 : 1;
}
