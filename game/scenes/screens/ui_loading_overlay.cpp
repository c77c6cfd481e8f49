// The loading overlays: a deep-blue curtain with a snowflake and "Loading…" that drops over the screen when
// the game scene is left through the loading scene, the same curtain lifting away when the reloaded scene
// arrives, and Tobble (the chosen character) running across them.
#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/run/runner_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/delay_hide.h"
#include "game/ui/loading_manager.h"
#include "game/ui/sprite_frames.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

constexpr float kTrackUnit = 80;       // canvas units per local unit of the figure's track
constexpr float kRunnerRest = -2;      // where the figure stands in the arrival overlay
constexpr float kArrivalHold = 0.9f;   // the arrival curtain stays, then lifts away
constexpr float kArrivalLift = 0.45f;

// The curtain drops in from above when it appears.
std::shared_ptr<const engine::AnimatorController> DropController() {
    engine::AnimationClip drop;
    drop.duration = 0.35f;
    drop.positionOffset = {{0, {0, 760, 0}}, {0.35f, {0, 0, 0}}};
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Drop", drop);
    return c;
}

// The arrival curtain holds, then lifts up and away.
std::shared_ptr<const engine::AnimatorController> LiftController() {
    engine::AnimationClip lift;
    lift.duration = kArrivalHold + kArrivalLift;
    lift.positionOffset = {{0, {0, 0, 0}}, {kArrivalHold, {0, 0, 0}}, {kArrivalHold + kArrivalLift, {0, 780, 0}}};
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Lift", lift);
    return c;
}

GameObject& Curtain(World& world, GameObject& parent, const char* name) {
    GameObject& curtain = Fill(world, name, parent, -40);  // a little larger than the screen: no edge shows
    curtain.AddComponent<engine::Image>().color = palette::kNight;
    Picture(world, "Flake", curtain, "Pickup/snow", kCentre, {0, 120}, {120, 120});
    LabelStyle style;
    style.fontSize = 44;
    style.bold = true;
    Label(world, "Text", curtain, kCentre, {0, 26}, {500, 64}, "Loading…", style, "Loading");
    return curtain;
}

std::string CharacterFrame(int character, int frame) {
    return "Character/" + std::to_string(character) + "/run_" + std::to_string(frame);
}

}  // namespace

GameObject& MakeCanvas(World& world, const char* name, int sortingOrder) {
    GameObject& root = world.CreateObject(name);
    engine::RectTransform::Of(root);
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1280, 720};
    // The whole 1280 × 720 layout stays in the window at any shape: a wide window gets room at the sides,
    // a narrow or tall one above and below.
    canvas.expand = true;
    canvas.sortingOrder = sortingOrder;
    return root;
}

LoadingManager& BuildLoadingOverlay(World& world) {
    GameObject& canvas = MakeCanvas(world, "LoadingCanvas", 100);
    canvas.SetActive(false);  // the manager wakes once its overlays are wired

    GameObject& blocker = Fill(world, "Blocker", canvas);
    blocker.AddComponent<engine::Image>().color = engine::Color::Clear();  // invisible, takes every touch
    blocker.SetActive(false);

    GameObject& toLoad = Curtain(world, canvas, "ToLoad");
    Animate(toLoad, DropController());
    toLoad.SetActive(false);
    GameObject& fromLoad = Curtain(world, canvas, "FromLoad");
    Animate(fromLoad, LiftController());
    fromLoad.AddComponent<DelayHide>().delayTime = kArrivalHold + kArrivalLift;
    fromLoad.SetActive(false);

    // The figure runs on a track whose local unit is 80 canvas units, so its moves read as the overlay's. When
    // the scene is reached through the loading scene, the track rides on the arrival curtain and lifts with it.
    GameObject& trackParent = LoadingManager::loadingState == 1 ? fromLoad : canvas;
    GameObject& track = Element(world, "Track", trackParent, {0.5f, 0}, {0, 150}, {1, 1});
    track.transform().SetLocalScale({kTrackUnit, kTrackUnit, 1});
    engine::Image& figure = Picture(world, "Runner", track, "", {0.5f, 0.5f}, {}, {1.7f, 1.7f});
    figure.gameObject().transform().SetLocalPosition({kRunnerRest, 0, 0});
    auto& frames = figure.gameObject().AddComponent<SpriteFrames>();
    const auto* prefs = engine::FindPlayerPrefs();
    const int character = prefs ? prefs->GetInt(RunnerManager::kCharacterKey, RunnerManager::kStartingCharacter)
                                : RunnerManager::kStartingCharacter;
    for (int i = 0; i < 4; ++i) frames.frames.push_back(CharacterFrame(character, i));
    figure.sprite = frames.frames.front();
    figure.gameObject().SetActive(false);

    auto& manager = canvas.AddComponent<LoadingManager>();
    manager.blocker = &blocker;
    manager.toLoad = &toLoad;
    manager.fromLoad = &fromLoad;
    manager.runner = &figure.gameObject().transform();
    canvas.SetActive(true);
    return manager;
}

void BuildLoadingPicture(World& world, GameObject& canvas) { Curtain(world, canvas, "Loading"); }
