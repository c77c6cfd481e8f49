// The in-run HUD: the score at the top centre, the snow counter and the bonus panel at the top left, the pause
// button in the pause corner, the jump and slide hints in the bottom corners, the ready and go pictures; and,
// outside the in-run screen, the frame-rate label, the speed-up notice and the result upload bar. The middle
// of the screen stays free for the stage.
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/stage/theme_image.h"
#include "game/ui/delay_hide.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;


// A counter panel: a pill with the theme's icon on its left and a number; the animated part is a centred
// child (the flow manager's panel animator), the pill's parent is what comes and goes.
struct Counter {
    GameObject* panel = nullptr;
    engine::Animator* anime = nullptr;
    engine::Text* label = nullptr;
};

Counter MakeCounter(World& world, GameObject& parent, const char* name, Vector2 position, const char* pill,
                    ThemeSpriteType icon, const char* prefix, const char* text) {
    Counter counter;
    counter.panel = &Element(world, name, parent, kTopLeft, position, {190, 68});
    GameObject& ui = Element(world, std::string(name) + "UI", *counter.panel, kCentre, {}, {190, 68});
    Animate(ui, PopController(0.25f));
    counter.anime = ui.GetComponent<engine::Animator>();
    Picture(world, "Pill", ui, pill, kCentre, {}, {190, 68});
    Picture(world, "Icon", ui, "", kLeft, {6, 0}, {58, 58}).gameObject().AddComponent<ThemeImage>(icon);
    LabelStyle style;
    style.fontSize = 38;
    style.bold = true;
    if (*prefix) {
        style.alignment = engine::TextAnchor::MiddleRight;
        Label(world, "Times", ui, kLeft, {66, 0}, {30, 56}, prefix, style);
    }
    style.alignment = engine::TextAnchor::MiddleLeft;
    counter.label = &Label(world, "Value", ui, kLeft, {*prefix ? 98.0f : 74.0f, 0}, {96, 56}, text, style);
    return counter;
}

}  // namespace

GameObject& BuildHud(World& world, GameObject& canvas, GameFlowManager& flow, RunnerManager& runner, UIManager& ui) {
    // Shown whatever the screen: the frame rate, the level-up notice and the upload bar of the result.
    LabelStyle small;
    small.fontSize = 18;
    small.bestFit = false;
    small.color = {1, 1, 1, 0.85f};
    flow.fpsLabel = &Label(world, "FPS", canvas, {0.5f, 0}, {0, 6}, {220, 26}, "FPS: 0.00", small);

    GameObject& speedUp = Element(world, "SpeedUpEffect", canvas, kTop, {0, -118}, {420, 96});
    Animate(speedUp, PopController());
    Picture(world, "Arrows", speedUp, "UI/Hud/speed_up", kLeft, {0, 0}, {130, 78});
    LabelStyle notice;
    notice.fontSize = 46;
    notice.bold = true;
    notice.color = palette::kGold;
    notice.alignment = engine::TextAnchor::MiddleLeft;
    Label(world, "Text", speedUp, kLeft, {140, 0}, {280, 80}, "SPEED UP!", notice, "Speed Up");
    speedUp.SetActive(false);
    flow.speedUpEffect = &speedUp;

    GameObject& upload = Element(world, "UploadUI", canvas, {0.5f, 0}, {0, 70}, {520, 110});
    Picture(world, "Panel", upload, "UI/panel_dark", kCentre, {}, {520, 110});
    LabelStyle sending;
    sending.fontSize = 26;
    Label(world, "Text", upload, kTop, {0, -14}, {460, 36}, "Sending your result…", sending, "Sending Result");
    Picture(world, "BarBack", upload, "UI/bar_back", {0.5f, 0}, {0, 20}, {440, 30});
    engine::Image& bar = Picture(world, "Bar", upload, "UI/bar_fill", {0.5f, 0}, {0, 20}, {440, 30});
    bar.type = engine::Image::Type::Filled;
    bar.fillAmount = 0;
    flow.uploadBar = &bar;
    flow.uploadUI = &upload;
    upload.SetActive(false);

    // The in-run screen.
    GameObject& main = Fill(world, "MainUI", canvas);

    GameObject& score = Element(world, "Score", main, kTop, {0, -16}, {400, 84});
    Picture(world, "Pill", score, "UI/Hud/pill", kCentre, {}, {400, 84});
    Picture(world, "Icon", score, "UI/Hud/score", kLeft, {10, 0}, {64, 64});
    LabelStyle digits;
    digits.fontSize = 52;
    digits.bold = true;
    flow.scoreLabel = &Label(world, "Value", score, kLeft, {80, 0}, {306, 76}, "000000000", digits);

    const Counter snow = MakeCounter(world, main, "SnowPanel", {18, -16}, "UI/Hud/pill", ThemeSpriteType::Snow, "", "00");
    flow.snowUI = snow.anime;
    flow.snowLabel = snow.label;
    // The bonus panel takes the snow counter's corner: bonus time swaps one for the other.
    const Counter bonus =
        MakeCounter(world, main, "BonusPanel", {18, -16}, "UI/Hud/pill_gold", ThemeSpriteType::Bonus, "×", "0");
    flow.bonusUI = bonus.anime;
    flow.bonusRateLabel = bonus.label;
    bonus.panel->SetActive(false);

    // The pause button sits in the pause corner, where a touch pauses the run.
    engine::Image& pause = Picture(world, "PauseButton", main, "UI/round_blue", kTopRight, {-18, -16}, {84, 84});
    Picture(world, "Icon", pause.gameObject(), "UI/Icon/pause", kCentre, {0, 2}, {50, 50});
    flow.pauseImage = &pause;

    // The touch-area hints light up while a finger holds their half; they leave when the run stops.
    engine::Image& jump = Picture(world, "JumpArea", main, "UI/Hud/hint_jump", {0, 0}, {26, 26}, {150, 150});
    Animate(jump.gameObject(), HintController());
    jump.color = RunnerManager::offColor;
    runner.jumpImage = &jump;
    ui.leftButton = jump.GetComponent<engine::Animator>();
    engine::Image& slide = Picture(world, "SlideArea", main, "UI/Hud/hint_slide", {1, 0}, {-26, 26}, {150, 150});
    Animate(slide.gameObject(), HintController());
    slide.color = RunnerManager::offColor;
    runner.slideImage = &slide;
    ui.rightButton = slide.GetComponent<engine::Animator>();

    // A developer mark (obstacles can end the run); it draws nothing a player would see.
    engine::Image& dead = Picture(world, "DeadUI", main, "", {1, 0}, {0, 0}, {4, 4}, engine::Color::Clear());
    runner.deadUI = &dead.gameObject();

    engine::Image& ready = Picture(world, "Ready", main, "UI/ready", kCentre, {0, 90}, {460, 170});
    Animate(ready.gameObject(), PopController());
    ready.gameObject().AddComponent<DelayHide>().delayTime = 0.95f;
    ready.gameObject().SetActive(false);
    ui.readyImage = &ready.gameObject();
    engine::Image& go = Picture(world, "Go", main, "UI/go", kCentre, {0, 90}, {260, 170});
    Animate(go.gameObject(), PopController());
    go.gameObject().AddComponent<DelayHide>().delayTime = 0.8f;
    go.gameObject().SetActive(false);
    ui.goImage = &go.gameObject();

    main.SetActive(false);
    return main;
}
