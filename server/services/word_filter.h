// The words a player name must not contain, from a text file the operator edits: one word a line, blank
// lines and lines starting with "#" skipped, matched anywhere in a name, ignoring ASCII letter case. The
// file is read again when it changes; a missing file refuses nothing.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class WordFilter {
public:
    explicit WordFilter(std::filesystem::path file) : file_(std::move(file)) {}

    // Writes a commented, empty list when there is no file yet, so the operator finds where to add words.
    void CreateIfMissing();
    // The part of `name` that holds a refused word (as the name spells it), or none.
    std::optional<std::string> Find(std::string_view name);

private:
    void ReloadIfChanged();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::vector<std::string> words_;  // lower case
    std::optional<std::filesystem::file_time_type> loadedTime_;
    bool loadedMissing_ = false;
};

}  // namespace server
