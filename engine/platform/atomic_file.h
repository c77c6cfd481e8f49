// Whole-file reads and crash-safe whole-file replacement, for the small files the engine keeps on disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct FileReadResult {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Failed;
    std::string bytes;
    std::string error;  // why it failed (errno text), for the log
};

// Reads the whole file; Missing when it does not exist, Failed when it exists but cannot be read or is
// larger than maxBytes.
FileReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// Replaces `target` with `bytes` so that a crash or kill at any moment leaves either the old file or the
// new one: writes "<target>.tmp", syncs it, renames it over the target and syncs the folder. Writers in
// several processes are serialised by an advisory lock on "<target>.lock". The new file gets `mode`.
// Returns the reason on failure (the target is then untouched and the temporary file removed).
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                               unsigned mode = 0600);

// Syncs a folder's entries (after a rename or link in it); false when the folder cannot be opened or synced.
bool SyncFolder(const std::filesystem::path& folder);

}  // namespace engine
