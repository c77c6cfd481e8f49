// Builds scene 2: the loading picture and the LoadingScene that opens the game scene again.
#pragma once

namespace engine {
class World;
}

void BuildLoadingScene(engine::World& world);
