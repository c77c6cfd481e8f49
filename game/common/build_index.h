// The build numbers of the game's scenes, for everything that loads one (the builders are registered by
// game/scenes/scene_registry.cpp).
#pragma once

namespace scenes {

enum BuildIndex : int { kLogo = 0, kGame = 1, kLoading = 2 };

}  // namespace scenes
