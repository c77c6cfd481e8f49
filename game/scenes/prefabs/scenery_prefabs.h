// The themes' scenery prefabs, from content/themes/scenery/<n>.json and the art manifest: "Theme/<n>/Sky"
// (pieces that move with the camera: the day and night skies, stars, moon and sun) and "Theme/<n>/Background"
// (layers that lag behind the camera: clouds, hills, sea, silhouettes with their window lights), every piece
// leapfrogging ahead and following day and night with a BackgroundScroll.
#pragma once

#include <filesystem>

namespace engine {
class World;
}

// Registers the scenery of every theme file found; returns how many. A file that cannot be read is logged as
// an error and skipped. Needs the art manifest (SpriteManifest) for the pieces' sizes and night looks.
int RegisterScenery(engine::World& world, const std::filesystem::path& contentFolder);
