// The characters' prefabs, from content/characters/<n>.json: "Character/<n>/Character" (a model whose first
// child carries the animator reacting to "action" and "die" and shows the pose sprites) and the button icon
// "Sprites/<n>/ButtonIcon".
#pragma once

#include <filesystem>
#include <memory>

namespace engine {
class AnimatorController;
class World;
}  // namespace engine

// The state machine every character model runs: Run, Slide, Jump, HighJump, Roll by "action" 0..4,
// Hit and Fall by "die" 1 and 2 (final).
std::shared_ptr<const engine::AnimatorController> CharacterController();

// Registers every character found in the content folder; returns how many. A file that cannot be read is
// logged as an error and skipped.
int RegisterCharacters(engine::World& world, const std::filesystem::path& contentFolder);
