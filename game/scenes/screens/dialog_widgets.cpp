/*
 * Assembles dialog parts from the basic widgets and returns references or plain pointers into
 * objects that live in the world, so callers wire them up but do not own them. Dialog and
 * BuildMessagePopup both leave their root inactive, and the caller shows it when needed. The popup
 * reuses TextButton for its OK and SpinController for its waiting sign.
 */
#include "game/scenes/screens/dialog_widgets.h"

#include <string>

#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scenes/screens/resting_screen.h"
#include "game/scenes/screens/ui_widgets.h"

namespace ui_widgets {

using engine::GameObject;
using engine::Vector2;
using engine::World;

GameObject& Dialog(World& world, GameObject& layer, std::string_view name, Vector2 size, std::string_view title,
                   std::string_view titleKey, std::function<void()> onClose) {
    GameObject& panel = DimmedPanel(world, layer, name,
                                    {.size = size, .drop = -16, .ribbon = {460, 104}, .title = {340, 58},
                                     .titleSize = 38, .unscaled = true},
                                    title, titleKey);
    // An empty onClose means no close control at all, so such a dialog needs another way out.
    if (onClose)
        IconButton(world, "Close", panel, "UI/round_orange", "UI/Icon/close", {1, 1}, {20, 20}, 80, std::move(onClose));
    panel.parent()->SetActive(false);
    return panel;
}

engine::InputField& TextEntry(World& world, GameObject& panel, std::string_view name, Vector2 position, float width,
                              std::string_view hint, std::string_view hintKey, engine::InputField::ContentType type,
                              int limit) {
    GameObject& o = Element(world, name, panel, kTop, position, {width, kFieldHeight});
    auto& back = o.AddComponent<engine::Image>();
    back.sprite = "UI/row";
    auto& field = o.AddComponent<engine::InputField>();
    field.contentType = type;
    field.characterLimit = limit;
    field.normalColor = engine::Color::White();
    field.pressedColor = {0.9f, 0.95f, 1, 1};

    // The typed text and the hint get the same box, inset 22 on both sides (a 500 wide entry
    // leaves 456), so the text begins exactly where the hint stood.
    engine::Text& text = Label(world, "Text", o, kLeft, {22, 0}, {width - 44, kFieldHeight - 12}, "",
                               InkStyle(30, engine::TextAnchor::MiddleLeft));
    LabelStyle hintStyle = InkStyle(28, engine::TextAnchor::MiddleLeft);
    hintStyle.color = {palette::kInk.r, palette::kInk.g, palette::kInk.b, 0.45f};
    engine::Text& placeholder = Label(world, "Hint", o, kLeft, {22, 0}, {width - 44, kFieldHeight - 12}, hint,
                                      hintStyle, hintKey);
    field.textComponent = &text;
    field.placeholder = &placeholder;
    return field;
}

engine::Button& TextButton(World& world, GameObject& parent, std::string_view name, std::string_view sprite,
                           Vector2 anchor, Vector2 position, float width, std::string_view text, std::string_view key,
                           std::function<void()> onClick, std::string_view icon) {
    engine::Button& button = Button(world, name, parent, sprite, anchor, position, {width, kButtonHeight}, std::move(onClick));
    LabelStyle style;
    style.fontSize = 32;
    style.bold = true;
    // An icon reserves 56: the label loses that width and moves right by half of it, which keeps
    // its right margin at 20. On a 260 button the label is 164 wide and starts 76 from the left
    // edge, 10 past the icon's end at 66. Without an icon it is 220 wide and centred.
    const float iconSpace = icon.empty() ? 0 : 56;
    if (!icon.empty()) Picture(world, "Icon", button.gameObject(), icon, kLeft, {20, 3}, {46, 46});
    Label(world, "Text", button.gameObject(), kCentre, {iconSpace / 2, 3}, {width - 40 - iconSpace, 56}, text, style, key);
    return button;
}

std::shared_ptr<const engine::AnimatorController> SpinController() {
    // Built on the first call and shared by every spinner afterwards, hence const.
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip turn;
        turn.duration = 1.2f;
        turn.loop = true;
        // A full turn ends at the angle it began with, so the loop restarts without a visible
        // jump.
        turn.rotationZ = {{0, 0}, {1.2f, -360}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Turn", turn);
        return c;
    }();
    return controller;
}

// The popup does not close itself: OK runs onClose, which has to hide the root. Spinner and button
// occupy the same place above the panel's bottom edge (40 to 112 and 30 to 114) and both are left
// active here, so the caller must choose which one shows for each state.
MessagePopup BuildMessagePopup(World& world, GameObject& layer, std::string_view name, std::function<void()> onClose) {
    MessagePopup popup;
    GameObject& root = Fill(world, name, layer);
    root.AddComponent<engine::Image>().color = palette::kDim;
    root.AddComponent<RestlessPopup>();
    GameObject& panel = Element(world, "Panel", root, kCentre, {0, 0}, {860, 280});
    Animate(panel, PopController(), true);
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, {860, 280});
    popup.label = &Label(world, "Message", panel, kTop, {0, -40}, {780, 110}, "", InkStyle(30));
    engine::Image& spinner = Picture(world, "Spinner", panel, "UI/Hud/spinner", kBottom, {0, 40}, {72, 72},
                                     engine::Color::Hex(0x2a6fc9));
    // The turn has to go round the picture's middle, not its bottom edge. Moving the pivot up by
    // half the height, 36, would shift the picture down, so the position rises from 40 to 76 to
    // keep it in place.
    spinner.rectTransform()->pivot = kCentre;
    spinner.rectTransform()->anchoredPosition = {0, 76};
    Animate(spinner.gameObject(), SpinController(), true);
    popup.spinner = &spinner.gameObject();
    engine::Button& close = TextButton(world, panel, "OK", "UI/button_green", kBottom, {0, 30}, 260, "OK",
                                       "Account Confirm", std::move(onClose), "UI/Icon/check");
    popup.button = &close.gameObject();
    popup.root = &root;
    root.SetActive(false);
    return popup;
}

}  // namespace ui_widgets
