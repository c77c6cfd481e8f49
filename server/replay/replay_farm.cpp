/*
 * Sends each recording to the pool whose content folder has the recording's version. The
 * constructor puts the folders into unknown_, and AskMissing moves them out: it starts the program
 * once per folder to learn the version, then makes a pool under it in pools_. Replay looks the
 * version up and may run AskMissing again. mutex_ guards unknown_, lastAsked_ and pools_, while
 * the replaying itself goes on outside it. The configuration is held by reference and must outlive
 * the farm.
 */
#include "server/replay/replay_farm.h"

#include <unistd.h>

#include <algorithm>
#include <thread>

#include "server/replay/replay_answer.h"
#include "server/replay/replay_process.h"
#include "server/server_log.h"

namespace server {
namespace {

constexpr auto kAskAgainAfter = std::chrono::seconds(60);
constexpr auto kAskTimeout = std::chrono::seconds(20);

std::filesystem::path ExecutableFolder() {
    // The link leads to the running executable, wherever it was started from. If it cannot be
    // read, the empty path makes the names built on it relative to the working folder.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// Named to every worker, which asks the kernel to end it when the server dies.
std::string ServerPid() { return std::to_string(::getpid()); }

}  // namespace

std::filesystem::path ReplayFarm::ProgramOf(const ReplayConfig& config) {
    if (!config.program.empty()) return config.program;
    // Installed, the program is beside the server; in the build tree (make play) it is built into app/.
    const std::filesystem::path beside = ExecutableFolder() / "floebolt-replay";
    // A server in /b/server looks for /b/app/floebolt-replay.
    const std::filesystem::path built = ExecutableFolder().parent_path() / "app" / "floebolt-replay";
    std::error_code error;
    // The build tree's program is taken only when none is beside the server. With neither present
    // the path beside it is returned all the same, and starting it is what fails.
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(built, error)) return built;
    return beside;
}

std::vector<std::filesystem::path> ReplayFarm::ContentOf(const ReplayConfig& config) {
    if (!config.content.empty()) return config.content;
    // The server's own content: the installed copy beside an installed server, else the source tree's.
    std::error_code error;
#ifdef FLOEBOLT_INSTALL_CONTENT_DIR
    if (std::filesystem::is_directory(FLOEBOLT_INSTALL_CONTENT_DIR, error)) return {FLOEBOLT_INSTALL_CONTENT_DIR};
#endif
#ifdef FLOEBOLT_SOURCE_CONTENT_DIR
    return {FLOEBOLT_SOURCE_CONTENT_DIR};
#else
    // With no folder there is nothing to ask and no pool, so Replay answers none for every
    // version.
    return {};
#endif
}

int ReplayFarm::WorkersOf(const ReplayConfig& config) {
    if (config.workers > 0) return config.workers;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when it cannot tell, which the clamp turns into 1; 16
    // cores give 4 workers.
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

std::optional<std::string> ReplayFarm::AskVersion(const std::filesystem::path& program,
                                                  const std::filesystem::path& folder, std::string& version) {
    ReplayProcess process;
    // This process is started for the one question and is not one of the pool's workers.
    if (auto error = process.Spawn(program, {"--parent", ServerPid(), "--content", folder.string(), "--content-version"})) return *error;
    const auto line = process.ReadLine(64, std::chrono::steady_clock::now() + kAskTimeout);
    process.Kill();
    // The check also refuses a message printed in place of the version. The caller's string is
    // written only after it has passed.
    if (!line || !IsContentVersion(*line)) return program.string() + " did not tell the content version of " + folder.string();
    version = *line;
    return std::nullopt;
}

ReplayFarm::ReplayFarm(const ReplayConfig& config) : config_(config), program_(ProgramOf(config)) {
    unknown_ = ContentOf(config);
    AskMissing();
}

ReplayFarm::~ReplayFarm() = default;

// Called with the mutex held (or from the constructor).
void ReplayFarm::AskMissing() {
    lastAsked_ = std::chrono::steady_clock::now();
    std::vector<std::filesystem::path> still;
    for (const std::filesystem::path& folder : unknown_) {
        std::string version;
        if (auto error = AskVersion(program_, folder, version)) {
            LogError("runs of the content " + folder.string() + " cannot be verified for now: " + *error);
            still.push_back(folder);
            continue;
        }
        // The folder is not kept in still either, so it is not asked again.
        if (pools_.contains(version)) continue;  // two folders of one version: the first does
        ReplayPool::Options options;
        options.program = program_;
        options.args = {"--parent", ServerPid(), "--content", folder.string(), "--max-frames",
                        std::to_string(config_.maxFrames)};
        options.workers = WorkersOf(config_);
        options.queue = config_.queue;
        options.timeout = std::chrono::milliseconds(config_.timeoutMs);
        options.maxTrackBytes = kMaxGhostTrackBytes;
        pools_.emplace(version, std::make_unique<ReplayPool>(std::move(options)));
        LogInfo("runs of content " + version + " are replayed from " + folder.string());
    }
    // Only the folders that failed stay for the next time; once this is empty, an unknown version
    // is a final none.
    unknown_ = std::move(still);
}

std::optional<ReplayOutcome> ReplayFarm::Replay(std::string_view content, std::string recording, bool track) {
    ReplayPool* pool = nullptr;
    {
        std::lock_guard lock(mutex_);
        auto found = pools_.find(content);
        // Asked at second 0, a job for an unknown version at second 30 gets the Failed outcome
        // below, and one at second 60 asks again first.
        if (found == pools_.end() && !unknown_.empty() && std::chrono::steady_clock::now() - lastAsked_ >= kAskAgainAfter) {
            AskMissing();
            found = pools_.find(content);
        }
        if (found == pools_.end() && !unknown_.empty()) {
            // Perhaps a folder not read yet has it: not checkable now, rather than never.
            ReplayOutcome outcome;
            outcome.status = ReplayOutcome::Status::Failed;
            outcome.problem = "the content versions of the replay folders are not all known";
            return outcome;
        }
        if (found == pools_.end()) return std::nullopt;
        pool = found->second.get();  // pools are never removed
    }
    // Called without the mutex, so a long replay does not hold up jobs for other versions or the
    // other workers of this pool.
    return pool->Replay(std::move(recording), track);
}

std::vector<std::string> ReplayFarm::Versions() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> versions;
    for (const auto& [version, pool] : pools_) versions.push_back(version);
    return versions;
}

}  // namespace server
