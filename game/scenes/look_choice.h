// The stage theme and the character a launch (--theme, --character) or a replayed recording asks for, stored
// where the title's buttons store them, so the next game scene is built with them.
#pragma once

#include <optional>
#include <string>

namespace engine {
class World;
}

// The reason when the content has no such theme or character, or the choice could not be stored.
std::optional<std::string> StoreLookChoice(engine::World& world, std::optional<int> theme, std::optional<int> character);
