// Where a launch finds its content: the --content folder, the FLOEBOLT_CONTENT variable, the install prefix,
// beside the program, then the checkout it was built from. Shared by the game and the replay worker.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The content folder, or the reason there is none, naming every place looked at.
std::optional<std::string> LocateContentFolder(const std::string& option, std::filesystem::path& folder);
