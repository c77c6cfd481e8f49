// The game scene's screens: the HUD canvas with the title, the in-run screen, the pause panel, the result and
// statistics panels, and the loading overlays; the UIManager, ResultUI, StatUI and LoadingManager wired to
// them, and the HUD references of the flow manager and the runner. The game scene calls this once, before it
// activates the runner and the stage (they read their buttons when they wake).
#pragma once

namespace engine {
class GameObject;
class Image;
class World;
}  // namespace engine

class GameFlowManager;
class RunnerManager;

struct GameScreens {
    engine::GameObject* themeButton = nullptr;  // the title's next-theme button, for the stage manager
    engine::Image* themeButtonImage = nullptr;
};

GameScreens BuildGameScreens(engine::World& world, GameFlowManager& flow, RunnerManager& runner);
