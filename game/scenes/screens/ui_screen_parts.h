// The parts of the game scene's screens, one builder per screen; BuildGameScreens puts them together.
#pragma once

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Image;
class Transform;
class World;
}  // namespace engine

namespace TarnCore::LifeConsume {
class LifeManager;
}

class GameFlowManager;
class LoadingManager;
class RunnerManager;
class UIManager;

// The in-run screen (returned, hidden until the run starts) and the HUD pieces that live outside it
// (frame-rate label, speed-up notice, upload bar), built under `canvas`.
engine::GameObject& BuildHud(engine::World& world, engine::GameObject& canvas, GameFlowManager& flow,
                             RunnerManager& runner, UIManager& ui);
// The pause panel (hidden), its resume control and its music and sound switches.
engine::GameObject& BuildPausePanel(engine::World& world, engine::GameObject& canvas, GameFlowManager& flow,
                                    UIManager& ui);

struct TitleButtons {
    engine::GameObject* themeButton = nullptr;
    engine::Image* themeButtonImage = nullptr;
};
// The title screen (returned, shown): the name, the start button, switches, links and the next-character and
// next-theme buttons.
engine::GameObject& BuildTitleScreen(engine::World& world, engine::GameObject& canvas, UIManager& ui,
                                     RunnerManager& runner, TitleButtons& buttons);
// The heart-out panel (hidden) and the heart counts of the title and the HUD, wired to the life manager.
void BuildHeartScreens(engine::World& world, engine::GameObject& canvas, engine::GameObject& title,
                       engine::GameObject& hud, TarnCore::LifeConsume::LifeManager& hearts, UIManager& ui);

// The equipment screen (hidden) with its manager, the title's button that opens it, and the anchors on the
// hero's body where the worn items sit.
void BuildEquipmentScreen(engine::World& world, engine::GameObject& canvas, engine::GameObject& title,
                          engine::Transform& body);

// The profile menu, the avatar picker, the gallery prompt and the photo editor (ProfileUI, all hidden),
// and the title's round button at titleButtonX (from the top-left) that opens the menu.
void BuildProfileScreen(engine::World& world, engine::GameObject& canvas, engine::GameObject& title,
                        float titleButtonX, float titleButtonSize);

// The result panel (ResultUI, hidden) and the statistics panel (StatUI, hidden).
void BuildResultScreen(engine::World& world, engine::GameObject& canvas, UIManager& ui);
void BuildStatPanel(engine::World& world, engine::GameObject& canvas);

// The overlays of a reload through the loading scene, on their own canvas above everything, with the
// LoadingManager (awake: it plays the arrival overlay when the scene was reached through it).
LoadingManager& BuildLoadingOverlay(engine::World& world);
// The loading scene's picture: the leaving overlay's look, at rest.
void BuildLoadingPicture(engine::World& world, engine::GameObject& canvas);
// The ads and promotions: the game's own full-screen picture and the desktop ad network's ads on a canvas
// above everything, the promotion icon on `title`, and the two promotion managers.
void BuildAdScreens(engine::World& world, engine::GameObject& title);
// The hidden developer panel (hidden) and its opener, the version label in the title's bottom-right corner.
void BuildDeveloperPanel(engine::World& world, engine::GameObject& canvas, engine::GameObject& title, UIManager& ui);
// The UI canvas every screen sits on (reference 1280 × 720, scaled with the screen's height).
engine::GameObject& MakeCanvas(engine::World& world, const char* name, int sortingOrder);
