// The pause panel: the screen dims, a panel pops up (it plays while the game is paused) with the resume
// button and the music and sound switches.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/game_flow_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;


}  // namespace

// Returns the hidden root of the panel after giving the flow manager its root and animator and the
// UIManager its two switch images. Nothing is shown here; the flow manager holds what it needs to
// do that.
GameObject& BuildPausePanel(World& world, GameObject& canvas, GameFlowManager& flow, UIManager& ui) {
    // The dim takes every touch while paused.
    GameObject& panel = DimmedPanel(world, canvas, "PauseUI",
                                    {.size = {560, 400}, .drop = 0, .ribbon = {420, 104}, .ribbonRaise = 44,
                                     .title = {300, 60}, .unscaled = true},
                                    "PAUSED", "Paused");
    GameObject& pause = *panel.parent();
    // The animator sits on the inner panel, not on the root, so it must be fetched from `panel`.
    // It runs on unscaled time, as scaled time stands still during a pause.
    flow.pauseAnime = panel.GetComponent<engine::Animator>();

    engine::Button& resume = Button(world, "Resume", panel, "UI/button_green", kCentre, {0, 30}, {330, 100},
                                    [] { GameFlowManager::Instance().ResumeGame(); });
    Picture(world, "Icon", resume.gameObject(), "UI/Icon/play", {0, 0.5f}, {26, 4}, {60, 60});
    LabelStyle big;
    big.fontSize = 40;
    big.bold = true;
    Label(world, "Text", resume.gameObject(), {0, 0.5f}, {96, 4}, {210, 64}, "RESUME", big, "Resume");

    // The image kept is the one for the off state, so UIManager can show whether music is muted.
    // The switches are 96 wide and centred at -70 and 70, which leaves 44 between them.
    ui.BGMOffImage_Pause = &SwitchButton(world, "Music", panel, kCentre, {-70, -110}, 96, "UI/Icon/music_on",
                                         "UI/Icon/music_off", [] { UIManager::Instance().BGMOnOff(); });
    ui.SEOffImage_Pause = &SwitchButton(world, "Sound", panel, kCentre, {70, -110}, 96, "UI/Icon/sound_on",
                                        "UI/Icon/sound_off", [] { UIManager::Instance().SEOnOff(); });

    // The root is stored, not the panel, so that the dim and its touch blocking come and go with
    // the panel.
    flow.pauseUI = &pause;
    pause.SetActive(false);
    return pause;
}
