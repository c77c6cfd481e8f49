// The stage themes' prefabs, from content/themes/<n>.json: "Theme/<n>/Stage", a stage template whose
// StageTheme lists the theme's block, obstacle and pickup templates and its pickup effect, each built from
// the file's looks and detector boxes. The pictures are registered as sprites named by their path under
// content/art ("themes/0/blocks/hole").
#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class AnimatorController;
class World;
}  // namespace engine

// The state machine of an obstacle look that reacts to a hit: "action" 1 plays a short shake.
std::shared_ptr<const engine::AnimatorController> ObstacleHitController();
// The gentle bob of a pickup's look.
std::shared_ptr<const engine::AnimatorController> PickupBobController();

// Registers every theme found in the content folder; returns how many. A file that cannot be read is logged
// as an error and skipped.
int RegisterStageThemes(engine::World& world, const std::filesystem::path& contentFolder);
