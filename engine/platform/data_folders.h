// Where the application keeps its files: the persistent data folder and the packaged content folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// $XDG_DATA_HOME/floebolt when that variable holds an absolute path, else <home>/.local/share/floebolt.
std::filesystem::path DefaultDataFolder();

// Creates the folder and its missing parents; the folders made here are private to the user (0700).
// Returns the reason when the folder does not exist afterwards.
std::optional<std::string> EnsurePrivateFolder(const std::filesystem::path& folder);

// The folder of the running executable (empty when it cannot be told).
std::filesystem::path ExecutableFolder();

// The content folder for an executable in `executableFolder`: "content", "../content" or
// "../share/floebolt/content" beside it, else the "content" folder of an enclosing source tree (a folder
// that also holds CMakeLists.txt), looking up to four levels up. Empty when none is found.
std::filesystem::path FindContentFolder(const std::filesystem::path& executableFolder);

}  // namespace engine
