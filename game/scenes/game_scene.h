// Scene 1, the game: the game flow manager with the stage beneath it, the runner with its body, shapes,
// effects and camera, and the plain HUD objects the flow manager and the runner point at.
#pragma once

namespace engine {
class World;
}

void BuildGameScene(engine::World& world);
