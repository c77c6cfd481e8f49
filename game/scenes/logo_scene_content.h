// Builds scene 0: the logo on a light screen, the version, and the LogoScene that leads on to the game.
#pragma once

namespace engine {
class World;
}

void BuildLogoScene(engine::World& world);
