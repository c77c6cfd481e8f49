// Registers the builders of the game's scenes (0 logo, 1 game, 2 loading) with a world, and the content their
// screens draw (art manifest, string tables, scenery, the UI pass).
#pragma once

namespace engine {
class World;
}

namespace scenes {

enum BuildIndex : int { kLogo = 0, kGame = 1, kLoading = 2 };

void RegisterAll(engine::World& world);

}  // namespace scenes
