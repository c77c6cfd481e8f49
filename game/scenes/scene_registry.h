// Registers the builders of the game's scenes (0 logo, 1 game, 2 loading) with a world, and the content their
// screens draw (art manifest, string tables, scenery, the UI pass).
#pragma once

#include "game/common/build_index.h"

namespace engine {
class World;
}

namespace scenes {

void RegisterAll(engine::World& world);

}  // namespace scenes
