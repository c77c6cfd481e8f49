// Scene 1, the game: the game flow manager with the stage beneath it, the runner with its body, shapes,
// effects and camera, and the screens (title, HUD, pause, result, loading overlays) built around them.
#pragma once

namespace engine {
class World;
}

void BuildGameScene(engine::World& world);
