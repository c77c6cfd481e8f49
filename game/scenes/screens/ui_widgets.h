// Shorthands the screen builders share: placed elements, pictures, labels and buttons in the game's look
// (rounded sliced panels, large shadowed labels, buttons with an icon and a click sound), the palette, and
// the small animator controllers panels and pictures play.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/text_anchor.h"

namespace engine {
class AnimatorController;
class AudioSource;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class World;
}  // namespace engine

namespace ui_widgets {

// Anchor and pivot points of a rect, in the 0..1 units of its parent (y up).
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vector2 kTop{0.5f, 1};
inline constexpr engine::Vector2 kBottom{0.5f, 0};
inline constexpr engine::Vector2 kLeft{0, 0.5f};
inline constexpr engine::Vector2 kRight{1, 0.5f};
inline constexpr engine::Vector2 kTopLeft{0, 1};
inline constexpr engine::Vector2 kTopRight{1, 1};
inline constexpr engine::Vector2 kBottomLeft{0, 0};
inline constexpr engine::Vector2 kBottomRight{1, 0};

// The UI palette (content/art/README.md).
namespace palette {
constexpr engine::Color kInk = engine::Color::Hex(0x1b2238);
constexpr engine::Color kPanel = engine::Color::Hex(0xeaf4fc);
constexpr engine::Color kNight = engine::Color::Hex(0x17204f);
constexpr engine::Color kGold = engine::Color::Hex(0xffc83d);
constexpr engine::Color kWhite = engine::Color::White();
constexpr engine::Color kDim{0.04f, 0.06f, 0.14f, 0.55f};
}  // namespace palette

// An element with point anchors at `anchor`, its pivot there too, offset by `position`, sized `size`.
engine::GameObject& Element(engine::World& world, std::string_view name, engine::GameObject& parent,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size);
// An element filling its parent, inset on every side.
engine::GameObject& Fill(engine::World& world, std::string_view name, engine::GameObject& parent, float inset = 0);

// A list that a finger scrolls: a light, masked view placed like Element, and the returned content under it
// that lays its rows out from the top (padding 10 at the sides, 8 above and below, `spacing` between rows).
engine::RectTransform& ScrollList(engine::World& world, std::string_view name, engine::GameObject& parent,
                                  engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size, float spacing);

// A picture that lets touches through (decoration); an empty sprite draws a plain box of the colour.
engine::Image& Picture(engine::World& world, std::string_view name, engine::GameObject& parent,
                       std::string_view sprite, engine::Vector2 anchor, engine::Vector2 position,
                       engine::Vector2 size, engine::Color color = engine::Color::White());

struct LabelStyle {
    int fontSize = 28;
    engine::Color color = engine::Color::White();
    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
    bool bold = false;
    bool shadow = true;
    bool bestFit = true;  // shrink to fit the rect (down to half the size)
    bool ellipsis = false;  // still too wide at half the size: cut short with "…" (players' names)
};

// Dark text without a shadow, for labels on the light panels.
LabelStyle InkStyle(int size, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false);
// A player's name on a board row: ink, left aligned, cut short before it reaches the score beside it.
LabelStyle NameStyle(int size, bool bold = false);

// A label; with a key it takes that entry of the string table when it starts (the text is the stand-by).
engine::Text& Label(engine::World& world, std::string_view name, engine::GameObject& parent, engine::Vector2 anchor,
                    engine::Vector2 position, engine::Vector2 size, std::string_view text, const LabelStyle& style,
                    std::string_view key = {});

// A button on a sliced or round background sprite, with a click sound; `onClick` runs on every click.
engine::Button& Button(engine::World& world, std::string_view name, engine::GameObject& parent,
                       std::string_view background, engine::Vector2 anchor, engine::Vector2 position,
                       engine::Vector2 size, std::function<void()> onClick);
// A round button showing an icon ("UI/Icon/…").
engine::Button& IconButton(engine::World& world, std::string_view name, engine::GameObject& parent,
                           std::string_view background, std::string_view icon, engine::Vector2 anchor,
                           engine::Vector2 position, float size, std::function<void()> onClick);

// A round on/off switch: the button shows `icon`; the returned "off" mark, shown while the switch is off,
// covers it with the same button showing `offIcon` (touches go through to the button).
engine::GameObject& SwitchButton(engine::World& world, std::string_view name, engine::GameObject& parent,
                                 engine::Vector2 anchor, engine::Vector2 position, float size, std::string_view icon,
                                 std::string_view offIcon, std::function<void()> onClick);

// ---- dimmed panels
// How a dimmed panel is laid out where screens differ. The defaults are the result panel's.
struct PanelLook {
    engine::Vector2 size;                 // the light panel
    float drop = -12;                     // the panel's offset from the centre of the screen (y up)
    engine::Vector2 ribbon{440, 104};     // the ribbon on the panel's top edge
    float ribbonRaise = 46;               // how far the ribbon's centre sits above that edge
    engine::Vector2 title{320, 60};       // the title's box on the ribbon
    int titleSize = 40;
    bool unscaled = false;                // the pop plays while the game is paused
};
// A dimmed screen (the dim takes the touches meant for what lies under it) with a light panel popping up
// under a ribbon carrying its title. Returns the panel; its parent is the dimmed root that comes and goes.
engine::GameObject& DimmedPanel(engine::World& world, engine::GameObject& parent, std::string_view name,
                                const PanelLook& look, std::string_view title, std::string_view titleKey);

// A looping sound on `host`, started by the code that owns it ("Sounds/se_particle").
engine::AudioSource& LoopSound(engine::World& world, engine::GameObject& host, std::string_view clip);

// ---- animations
// "Show" pops the element in (scale 0.6 → 1.06 → 1) when it appears; "action" 1 plays "Leave" (scale to 0).
// With leaveHideDelay ≥ 0 the Leave state hides the element's parent that long after it starts.
std::shared_ptr<const engine::AnimatorController> PopController(float leaveHideDelay = -1);
// A gentle endless bob (title picture).
std::shared_ptr<const engine::AnimatorController> BobController();
// Touch-area hints: a slow pulse; "action" 1 sinks them out of view.
std::shared_ptr<const engine::AnimatorController> HintController();
// Adds an animator with the controller; its pose moves the element (unscaled: plays while paused).
void Animate(engine::GameObject& object, std::shared_ptr<const engine::AnimatorController> controller,
             bool unscaled = false);

}  // namespace ui_widgets
