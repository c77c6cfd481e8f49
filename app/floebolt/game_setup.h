// What every launch of the game sets up on its world before the first scene, in a window or headless:
// the content check, the HTTP client, the settings (content/settings.json, --config, --server), the built-in remote tables and
// the locale of the texts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/floebolt/command_line.h"

namespace engine {
class World;
}

// The content folder of this launch (--content, FLOEBOLT_CONTENT, the install prefix, beside the program or
// the checkout), or the reason there is none, naming every place looked at.
std::optional<std::string> LocateContent(const CommandLine& line, std::filesystem::path& folder);

// The reason when the launch cannot go on (a broken settings file, an unknown locale).
std::optional<std::string> SetUpGame(engine::World& world, const CommandLine& line);
