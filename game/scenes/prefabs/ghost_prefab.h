// The daily run's ghost: a copy of the player's character (the same art, translucent, behind the hero)
// with the ghost's name, small, on the HUD over it. Built with the game scene of a daily run.
#pragma once

#include <string_view>

namespace engine {
class Camera;
class GameObject;
class World;
}  // namespace engine

class GameFlowManager;
class GhostRunner;
class GhostTrack;
class RunnerManager;

struct GhostPrefab {
    static constexpr int kSortingOrder = -1;  // drawn before the hero, who stays on top

    // Makes the ghost, hidden until the run starts; its name goes under `hud` (a screen canvas's element).
    // Null when the character's model is missing.
    static GhostRunner* Build(engine::World& world, RunnerManager& runner, GameFlowManager& flow, engine::Camera& camera,
                              engine::GameObject& hud, const GhostTrack& track, std::string_view name);
};
