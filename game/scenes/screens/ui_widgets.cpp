/*
 * Builds the screens' elements by creating a game object under the given parent, placing its rect
 * and adding components, then returning a reference the caller can wire up further. The larger
 * builders stack on the smaller ones: SwitchButton goes through IconButton, Button and Picture,
 * and whatever sits at a point anchor is placed by Element. Movement comes from the animator
 * controllers made here, which Animate attaches to an object. BobController and HintController
 * hand the same controller to every caller, while PopController makes a new one per call because
 * its hide delay varies.
 */
#include "game/scenes/screens/ui_widgets.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/vertical_layout_group.h"
#include "game/audio/audio_button.h"
#include "game/scenes/screens/resting_screen.h"
#include "game/ui/delay_hide_behaviour.h"
#include "game/ui/localized_label.h"
#include "game/ui/reset_anime_behaviour.h"
#include "game/ui/text_shadow.h"

namespace ui_widgets {

using engine::GameObject;
using engine::Vector2;
using engine::World;

// Anchor and pivot are the same point, so `position` runs from that point of the parent to the
// same point of the element. A switch at kTopRight with {-18, -18} keeps its right and top edges
// 18 inside the parent's. The one beside it, 84 wide, sits at -18 - 84 - 14 = -116, which leaves a
// gap of 14.
GameObject& Element(World& world, std::string_view name, GameObject& parent, Vector2 anchor, Vector2 position,
                    Vector2 size) {
    GameObject& o = world.CreateObject(std::string(name), &parent);
    auto& rect = engine::RectTransform::Of(o);
    rect.SetAnchors(anchor, anchor);
    rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
}

GameObject& Fill(World& world, std::string_view name, GameObject& parent, float inset) {
    GameObject& o = world.CreateObject(std::string(name), &parent);
    engine::RectTransform::Of(o).Stretch(inset);
    return o;
}

engine::RectTransform& ScrollList(World& world, std::string_view name, GameObject& parent, Vector2 anchor,
                                  Vector2 position, Vector2 size, float spacing) {
    GameObject& view = Element(world, name, parent, anchor, position, size);
    view.AddComponent<engine::Image>().color = {0.82f, 0.9f, 0.97f, 1};  // what a finger drags
    view.AddComponent<engine::RectMask>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    GameObject& content = world.CreateObject("Rows", &view);
    auto& contentRect = engine::RectTransform::Of(content);
    // The content spans the view's width and hangs from its top edge. With the pivot at the top,
    // it grows downwards as rows are added, so the first row stays in place.
    contentRect.anchorMin = {0, 1};
    contentRect.anchorMax = {1, 1};
    contentRect.pivot = {0.5f, 1};
    contentRect.sizeDelta = {0, 0};
    auto& layout = content.AddComponent<engine::VerticalLayoutGroup>();
    layout.padding = {10, 10, 8, 8};
    layout.spacing = spacing;
    content.AddComponent<engine::ContentSizeFitter>();
    // The scroll rect moves the content, not the view: the view stays put and its mask cuts off
    // the rows outside it.
    scroll.content = &contentRect;
    return contentRect;
}

engine::Image& Picture(World& world, std::string_view name, GameObject& parent, std::string_view sprite,
                       Vector2 anchor, Vector2 position, Vector2 size, engine::Color color) {
    auto& image = Element(world, name, parent, anchor, position, size).AddComponent<engine::Image>();
    image.sprite = std::string(sprite);
    image.color = color;
    image.raycastTarget = false;
    return image;
}

engine::Text& Label(World& world, std::string_view name, GameObject& parent, Vector2 anchor, Vector2 position,
                    Vector2 size, std::string_view text, const LabelStyle& style, std::string_view key) {
    GameObject& o = Element(world, name, parent, anchor, position, size);
    auto& label = o.AddComponent<engine::Text>();
    label.text = std::string(text);
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.alignment = style.alignment;
    label.bold = style.bold;
    label.raycastTarget = false;
    label.resizeTextForBestFit = style.bestFit;
    label.resizeTextMaxSize = style.fontSize;
    // Integer division rounds down: size 54 may shrink to 27, size 27 to 13. Both limits are set
    // even when best fit is off.
    label.resizeTextMinSize = style.fontSize / 2;
    label.ellipsis = style.ellipsis;
    if (style.shadow) o.AddComponent<TextShadow>();
    // Without a key the text is left to the caller, as with the frame-rate switch, whose label
    // starts empty and is handed to the UIManager.
    if (!key.empty()) o.AddComponent<LocalizedLabel>(std::string(key));
    return label;
}

engine::Button& Button(World& world, std::string_view name, GameObject& parent, std::string_view background,
                       Vector2 anchor, Vector2 position, Vector2 size, std::function<void()> onClick) {
    GameObject& o = Element(world, name, parent, anchor, position, size);
    auto& image = o.AddComponent<engine::Image>();
    image.sprite = std::string(background);
    auto& button = o.AddComponent<engine::Button>();
    button.pressedColor = {0.85f, 0.85f, 0.9f, 1};
    // An empty function is left out, because calling an empty std::function throws; such a button
    // still gets its pressed colour and AudioButton.
    if (onClick) button.onClick.Subscribe(std::move(onClick));
    o.AddComponent<AudioButton>();
    return button;
}

engine::Button& IconButton(World& world, std::string_view name, GameObject& parent, std::string_view background,
                           std::string_view icon, Vector2 anchor, Vector2 position, float size,
                           std::function<void()> onClick) {
    engine::Button& button = Button(world, name, parent, background, anchor, position, {size, size}, std::move(onClick));
    // The icon takes 60% of the button, 50.4 on one of 84, and sits 2 above the centre.
    Picture(world, "Icon", button.gameObject(), icon, {0.5f, 0.5f}, {0, 2}, {size * 0.6f, size * 0.6f});
    return button;
}

// Nothing here hides the off mark or reads a setting: a click just runs `onClick`, and whoever
// keeps the returned object has to show or hide it to match. The off icon is the mark's child, so
// the two come and go together.
GameObject& SwitchButton(World& world, std::string_view name, GameObject& parent, Vector2 anchor, Vector2 position,
                         float size, std::string_view icon, std::string_view offIcon, std::function<void()> onClick) {
    engine::Button& button = IconButton(world, name, parent, "UI/round_blue", icon, anchor, position, size, std::move(onClick));
    engine::Image& off = Picture(world, "Off", button.gameObject(), "UI/round_blue", {0.5f, 0.5f}, {}, {size, size});
    Picture(world, "Icon", off.gameObject(), offIcon, {0.5f, 0.5f}, {0, 2}, {size * 0.6f, size * 0.6f});
    return off.gameObject();
}

// Runs from Show (0.28 s) to Leave (0.25 s) when "action" becomes 1, and on to Gone when Leave
// ends. No transition leads from Gone back to Show, so a replay has to be started from outside the
// controller.
std::shared_ptr<const engine::AnimatorController> PopController(float leaveHideDelay) {
    auto c = std::make_shared<engine::AnimatorController>();
    engine::AnimationClip show;
    show.duration = 0.28f;
    show.scale = {{0, {0.6f, 0.6f, 1}}, {0.18f, {1.06f, 1.06f, 1}}, {0.28f, {1, 1, 1}}};
    engine::AnimationClip leave;
    leave.duration = 0.25f;
    leave.scale = {{0, {1, 1, 1}}, {0.08f, {1.08f, 1.08f, 1}}, {0.25f, {0.01f, 0.01f, 1}}};
    engine::AnimationClip gone;
    gone.duration = 0;
    // The same scale as Leave's last key, so the element does not jump when the state changes.
    gone.scale = {{0, {0.01f, 0.01f, 1}}};
    c->AddParameter("action");
    c->AddState("Show", show);
    c->AddState("Leave", leave);
    c->AddState("Gone", gone);
    c->AddTransition("Show", "Leave", "action", 1);
    c->AddExitTransition("Leave", "Gone");
    // Once gone, the trigger is put back, so the next "action" 1 after a new show plays the leave again.
    c->AddBehaviour("Gone", std::make_shared<ResetAnimeBehaviour>("action", 0));
    // Zero counts as a delay; only a negative value leaves the hiding to the caller. A delay under
    // Leave's 0.25 s hides the parent before the shrink has finished.
    if (leaveHideDelay >= 0) c->AddBehaviour("Leave", std::make_shared<DelayHideBehaviour>(leaveHideDelay, 1));
    return c;
}

// Built on the first call and shared from then on; it is const, so one user cannot change the
// motion for the others.
std::shared_ptr<const engine::AnimatorController> BobController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip bob;
        bob.duration = 2.4f;
        bob.loop = true;
        // The first and last keys are equal here and in the rotation, so the loop closes without a
        // jump.
        bob.positionOffset = {{0, {0, 0, 0}}, {1.2f, {0, -8, 0}}, {2.4f, {0, 0, 0}}};
        // From -1 to 1 degree in steps of 0.1 there are 21 angles, which bounds the number of
        // turned pictures to keep.
        bob.rotationZ = {{0, -1}, {1.2f, 1}, {2.4f, -1}};
        // A tenth of a degree moves the ends of the game's 540-wide name under half a pixel: the steps do not
        // show, and each angle's turned picture is drawn once and kept.
        bob.rotationStep = 0.1f;
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Bob", bob);
        return c;
    }();
    return controller;
}

std::shared_ptr<const engine::AnimatorController> HintController() {
    static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        engine::AnimationClip pulse;
        pulse.duration = 1.6f;
        pulse.loop = true;
        pulse.scale = {{0, {1, 1, 1}}, {0.8f, {1.05f, 1.05f, 1}}, {1.6f, {1, 1, 1}}};
        engine::AnimationClip leave;
        leave.duration = 0.4f;
        // Leave does not loop and has no transition out, and nothing in this controller puts
        // "action" back, so a hint that has sunk by 260 does not return by itself.
        leave.positionOffset = {{0, {0, 0, 0}}, {0.4f, {0, -260, 0}}};
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter("action");
        c->AddState("Idle", pulse);
        c->AddState("Leave", leave);
        c->AddTransition("Idle", "Leave", "action", 1);
        return c;
    }();
    return controller;
}

// The animator sits on the panel and not on the root, so the pop scales the panel and its ribbon
// while the dim keeps covering the screen. The pop has no hide delay: after "action" 1 the root is
// still there until its owner hides it.
GameObject& DimmedPanel(World& world, GameObject& parent, std::string_view name, const PanelLook& look,
                        std::string_view title, std::string_view titleKey) {
    GameObject& root = Fill(world, name, parent);
    root.AddComponent<engine::Image>().color = palette::kDim;
    root.AddComponent<RestlessPopup>();
    GameObject& panel = Element(world, "Panel", root, kCentre, {0, look.drop}, look.size);
    Animate(panel, PopController(), look.unscaled);
    // This picture lets touches through, so those on the bare panel reach the dim behind it and
    // stop there.
    Picture(world, "Back", panel, "UI/panel", kCentre, {}, look.size);
    // The ribbon is placed by its top edge: with a raise of 46 and a height of 104 it reaches 46
    // above the panel's top and 58 below it.
    engine::Image& ribbon = Picture(world, "Ribbon", panel, "UI/ribbon", kTop, {0, look.ribbonRaise}, look.ribbon);
    LabelStyle style;
    style.fontSize = look.titleSize;
    style.bold = true;
    Label(world, "Title", ribbon.gameObject(), kCentre, {0, 8}, look.title, title, style, titleKey);
    return panel;
}

// The controller is const, so playback has to be tracked by the animator added here; that lets
// several objects share one controller.
void Animate(GameObject& object, std::shared_ptr<const engine::AnimatorController> controller, bool unscaled) {
    auto& animator = object.AddComponent<engine::Animator>(std::move(controller));
    animator.unscaledTime = unscaled;
}

LabelStyle InkStyle(int size, engine::TextAnchor alignment, bool bold) {
    LabelStyle style;
    style.fontSize = size;
    style.color = palette::kInk;
    style.alignment = alignment;
    style.bold = bold;
    style.shadow = false;
    return style;
}

// Best fit stays on from the defaults, so a long name at size 28 first shrinks towards 14 and is
// cut only if it is still too wide.
LabelStyle NameStyle(int size, bool bold) {
    LabelStyle style = InkStyle(size, engine::TextAnchor::MiddleLeft, bold);
    style.ellipsis = true;
    return style;
}

engine::AudioSource& LoopSound(World& world, GameObject& host, std::string_view clip) {
    auto& source = host.AddComponent<engine::AudioSource>();
    source.playOnAwake = false;
    source.loop = true;
    source.volume = 0.7f;
    // In a world without a clip registry the source is still returned, but no clip is assigned to
    // it.
    if (auto* clips = world.FindService<engine::AudioClipRegistry>()) source.clip = clips->Find(clip);
    return source;
}

}  // namespace ui_widgets
