// What the screens need from the content folder, registered once per world: the art manifest's sprites, the
// string tables (locale from the system until a program chooses one), the themes' scenery prefabs, and the
// UI pass that draws the screens.
#pragma once

#include <filesystem>

namespace engine {
class World;
}

void RegisterScreenContent(engine::World& world, const std::filesystem::path& contentFolder);
