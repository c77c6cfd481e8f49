// The content version: which content a run was played on. 16 lowercase hexadecimal digits, the start of the
// SHA-256 of the content files a run's outcome depends on (the level table, the stage patterns and the
// stage themes with their detector boxes), each taken with its relative name, in a fixed order. Pictures,
// sounds, texts and settings change how a run looks, never how it ends, and are left out.
//
// The game works it out once when its world is made and writes it into every run's recording; the replay
// program refuses a recording made on other content.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"

struct ContentVersionResult {
    std::string version;  // empty when a file could not be read
    std::string error;    // names the file
};

// The files in the order they are hashed, relative to the content folder ("levels.json", "patterns.json",
// "themes/0.json", ...).
std::vector<std::string> ContentVersionFiles(const std::filesystem::path& contentFolder);
ContentVersionResult ContentVersion(const std::filesystem::path& contentFolder);

// The launch's content version, kept as a world service (empty when the content could not be read).
class RunContentVersion : public engine::WorldService {
public:
    explicit RunContentVersion(std::string version) : version(std::move(version)) {}
    const std::string version;
    static std::string Of(const engine::World& world) {
        const auto* kept = world.FindService<RunContentVersion>();
        return kept ? kept->version : std::string();
    }
};
