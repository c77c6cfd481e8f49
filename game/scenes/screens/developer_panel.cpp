// The hidden developer panel: the title's version label counts taps (Cheat) and every fifth opens a dimmed
// panel with the developer's switches (3 more hearts, invulnerability, speed steps, the frame-rate label,
// the graphics switches) and the two server actions (Cheater).
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/dev/cheat.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"
#include "game/scenes/screens/ui_screen_parts.h"
#include "game/scenes/screens/ui_widgets.h"
#include "game/ui/ui_manager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::World;
using namespace ui_widgets;

constexpr Vector2 kCell{250, 64};

engine::Text& PanelButton(World& world, GameObject& parent, const char* name, Vector2 position, std::string_view text,
                          std::function<void()> onClick) {
    engine::Button& button = Button(world, name, parent, "UI/button_green", kCentre, position, kCell, std::move(onClick));
    LabelStyle style;
    style.fontSize = 26;
    style.bold = true;
    return Label(world, "Text", button.gameObject(), kCentre, {}, {kCell.x - 20, kCell.y - 12}, text, style);
}

// One server action: its button (hidden while the request runs) and the message beside it.
void ServerAction(World& world, GameObject& panel, const char* name, float y, std::string_view text,
                  std::function<void()> onClick, GameObject*& controls, engine::Text*& message) {
    engine::Text& label = PanelButton(world, panel, name, {-150, y}, text, std::move(onClick));
    controls = label.gameObject().transform().parent() ? &label.gameObject().transform().parent()->gameObject() : nullptr;
    message = &Label(world, "Message", panel, kCentre, {140, y}, {300, kCell.y}, "",
                     InkStyle(24, engine::TextAnchor::MiddleLeft));
}

}  // namespace

void BuildDeveloperPanel(World& world, GameObject& canvas, GameObject& title, UIManager& ui) {
    PanelLook look;
    look.size = {860, 520};
    GameObject& panel = DimmedPanel(world, canvas, "DeveloperPanel", look, "Developer", {});
    GameObject& root = panel.transform().parent()->gameObject();

    // Rows of switches, two columns of three, then the server actions.
    const float left = -280, middle = 0, right = 280;
    PanelButton(world, panel, "Hearts", {left, 170}, "+3 Hearts", [] { UIManager::Instance().CheatLife(); });
    PanelButton(world, panel, "CanDie", {middle, 170}, "Invulnerable", [] { RunnerManager::Instance().ToggleCanDie(); });
    PanelButton(world, panel, "Fps", {right, 170}, "FPS Label", [] { GameFlowManager::Instance().ToggleFPSDisplay(); });
    PanelButton(world, panel, "SpeedUp", {left, 90}, "Speed +", [] { GameFlowManager::Instance().SpeedUp(); });
    PanelButton(world, panel, "SpeedDown", {middle, 90}, "Speed -", [] { GameFlowManager::Instance().SpeedDown(); });
    ui.aaLabel = &PanelButton(world, panel, "AntiAlias", {right, 90}, "", [] { UIManager::Instance().SwitchAA(); });

    auto& cheater = panel.AddComponent<Cheater>();
    ServerAction(world, panel, "AddFriends", 0, "Add Friends", [&cheater] { cheater.AddFd(); }, cheater.buttonsb,
                 cheater.msgb);
    ServerAction(world, panel, "CleanTest", -80, "Clean Test Data", [&cheater] { cheater.CleanDB(); }, cheater.buttons,
                 cheater.msg);
    IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", kTopRight, {30, 30}, 72,
               [&root] { root.SetActive(false); });
    root.SetActive(false);

    // The opener: the version label in the title's bottom-right corner.
    LabelStyle tiny;
    tiny.fontSize = 14;
    tiny.bestFit = false;
    tiny.alignment = engine::TextAnchor::LowerRight;
    tiny.color = {1, 1, 1, 0.8f};
    engine::Text& version = Label(world, "Version", title, kBottomRight, {-16, 6}, {200, 22}, "", tiny);
    version.raycastTarget = true;  // the label itself takes the taps
    auto& cheat = version.gameObject().AddComponent<Cheat>();
    cheat.versionLabel = &version;
    version.gameObject().AddComponent<engine::Button>().onClick.Subscribe([&cheat] { cheat.Trigger(); });
    cheat.OnCheatActive.Subscribe([&root] { root.SetActive(true); });
    cheat.versionLabel->text = Cheat::Version();
}
