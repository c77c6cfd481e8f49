// The replay workers of every content folder the server can replay, by content version. Each folder's
// version is asked of the replay program at start ("--content DIR --content-version"); a folder whose
// version could not be read then (the program missing or failing) is asked again, at most once a minute,
// when a job comes for a version nobody has.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/replay/replay_pool.h"
#include "server/server_config.h"

namespace server {

class ReplayFarm {
public:
    explicit ReplayFarm(const ReplayConfig& config);
    ~ReplayFarm();

    // Replays a recording of the given content version; none when no content folder has that version (a
    // Failed outcome while some folder's version is not known yet).
    std::optional<ReplayOutcome> Replay(std::string_view content, std::string recording, bool track);

    // The content versions the server can replay now.
    std::vector<std::string> Versions() const;

    // The program and the content folders the settings name, with their defaults filled in (the program
    // beside the server's executable, or the build tree's app/floebolt-replay).
    static std::filesystem::path ProgramOf(const ReplayConfig& config);
    static std::vector<std::filesystem::path> ContentOf(const ReplayConfig& config);
    static int WorkersOf(const ReplayConfig& config);
    // Asks the program the content version of a folder; the reason when it cannot tell.
    static std::optional<std::string> AskVersion(const std::filesystem::path& program, const std::filesystem::path& folder,
                                                 std::string& version);

private:
    void AskMissing();

    const ReplayConfig& config_;
    const std::filesystem::path program_;
    mutable std::mutex mutex_;
    std::vector<std::filesystem::path> unknown_;  // folders whose version is still to be read
    std::chrono::steady_clock::time_point lastAsked_;
    std::map<std::string, std::unique_ptr<ReplayPool>, std::less<>> pools_;
};

}  // namespace server
