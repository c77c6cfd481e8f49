// What every launch of the game sets up on its world before the first scene, in a window or headless:
// the HTTP client, the settings (content/settings.json, --config, --server), the built-in remote tables and
// the locale of the texts.
#pragma once

#include <optional>
#include <string>

#include "app/floebolt/command_line.h"

namespace engine {
class World;
}

// The reason when the launch cannot go on (a broken settings file, an unknown locale).
std::optional<std::string> SetUpGame(engine::World& world, const CommandLine& line);
