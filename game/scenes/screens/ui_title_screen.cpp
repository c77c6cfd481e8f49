// The title screen over the title run: the game's name, the start button, the music and sound switches, the
// statistics and web-page buttons, the next-character and next-theme buttons (shown when there is a next one),
// the frame-rate test switch and the device id.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/runner_manager.h"
#include "game/scenes/screens/resting_screen.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/stage/stage_manager.h"
#include "game/ui/stat_ui.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

constexpr float kRound = 84;  // round buttons: about 12% of the screen's height

// A small pill-shaped test switch with its label.
engine::Text& TestSwitch(World& world, GameObject& parent, const char* name, Vector2 position,
                         std::function<void()> onClick) {
    engine::Button& button = Button(world, name, parent, "UI/Hud/pill", kBottomLeft, position, {210, 52}, std::move(onClick));
    LabelStyle style;
    style.fontSize = 22;
    return Label(world, "Text", button.gameObject(), kCentre, {}, {190, 40}, "", style);
}

}  // namespace

GameObject& BuildTitleScreen(World& world, GameObject& canvas, UIManager& ui, RunnerManager& runner, TitleButtons& buttons) {
    GameObject& title = Fill(world, "TitleUI", canvas);
    // Left alone, only the stage and the title's own loops move: it may draw at half rate.
    title.AddComponent<RestingScreen>().busy = [&ui] { return ui.starting || ui.delayStart; };

    // The name sits under the top row of round buttons (six of them reach past the screen's middle third)
    // and above the start button, clear of both while it bobs.
    engine::Image& name = Picture(world, "Title", title, "UI/title", kTop, {0, -116}, {540, 174});
    Animate(name.gameObject(), BobController());

    engine::Button& start = Button(world, "StartButton", title, "UI/button_green", kCentre, {0, -30}, {400, 120},
                                   [] { UIManager::Instance().StartGame(); });
    Animate(start.gameObject(), PopController());
    Picture(world, "Icon", start.gameObject(), "UI/Icon/play", {0, 0.5f}, {34, 5}, {72, 72});
    LabelStyle big;
    big.fontSize = 54;
    big.bold = true;
    Label(world, "Text", start.gameObject(), {0, 0.5f}, {116, 5}, {250, 80}, "START", big, "Start");

    // Switches and links in the top corners, clear of the name and the stage.
    ui.BGMOffImage = &SwitchButton(world, "Music", title, kTopRight, {-18 - kRound - 14, -18}, kRound,
                                   "UI/Icon/music_on", "UI/Icon/music_off", [] { UIManager::Instance().BGMOnOff(); });
    ui.SEOffImage = &SwitchButton(world, "Sound", title, kTopRight, {-18, -18}, kRound, "UI/Icon/sound_on",
                                  "UI/Icon/sound_off", [] { UIManager::Instance().SEOnOff(); });
    IconButton(world, "Stats", title, "UI/round_orange", "UI/Icon/stats", kTopLeft, {18, -18}, kRound,
               [] { StatUI::Instance().Show(); });
    IconButton(world, "Website", title, "UI/round_orange", "UI/Icon/web", kTopLeft, {18 + kRound + 14, -18}, kRound,
               [] { UIManager::Instance().GoWebsite(); });

    // Next character and next theme: their owners show them when there is a next one to go to.
    engine::Button& character = Button(world, "CharacterButton", title, "UI/round_orange", {1, 0.5f}, {-18, 40},
                                       {100, 100}, [] { RunnerManager::Instance().GoNextCharacter(); });
    engine::Image& characterIcon = Picture(world, "Icon", character.gameObject(), "", kCentre, {0, 2}, {70, 70});
    runner.characterButton = &character.gameObject();
    runner.characterButtonImage = &characterIcon;
    engine::Button& theme = Button(world, "ThemeButton", title, "UI/round_orange", {1, 0.5f}, {-18, -74}, {100, 100},
                                   [] { StageManager::Instance().GoNextTheme(); });
    engine::Image& themeIcon = Picture(world, "Icon", theme.gameObject(), "", kCentre, {0, 2}, {70, 70});
    buttons.themeButton = &theme.gameObject();
    buttons.themeButtonImage = &themeIcon;

    // The frame-rate test switch and the device's identity, small, in the bottom corners. The desktop's 2D
    // renderer draws without multisampling, so the anti-alias switch would change nothing: it is not offered.
    ui.fpsLabel = &TestSwitch(world, title, "TargetFps", {16, 34}, [] { UIManager::Instance().SwitchFPS(); });
    LabelStyle tiny;
    tiny.fontSize = 14;
    tiny.bestFit = false;
    tiny.alignment = engine::TextAnchor::LowerLeft;
    tiny.color = {1, 1, 1, 0.8f};
    ui.udidLabel = &Label(world, "Udid", title, kBottomLeft, {16, 6}, {420, 22}, "", tiny);
    // The version label in the other corner opens the developer panel (BuildDeveloperPanel).
    return title;
}
