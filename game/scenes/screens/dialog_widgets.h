// The parts every dialog of the game is made of (the account dialogs, the friends screen's dialogs): a
// dimmed dialog panel with a ribbon title and a close control, text entries, wide buttons with a label,
// and the message popup that shows a request's progress, success or error.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/input_field.h"

namespace engine {
class AnimatorController;
class Button;
class GameObject;
class Text;
class World;
}  // namespace engine

namespace ui_widgets {

inline constexpr float kFieldHeight = 66;
inline constexpr float kButtonHeight = 84;

// A dialog: the screen dims under it, a light panel pops up with a ribbon carrying its title and (with
// `onClose`) a round close control on its corner. Returns the panel; the dialog (the dimmed root, hidden)
// is its parent.
engine::GameObject& Dialog(engine::World& world, engine::GameObject& layer, std::string_view name,
                           engine::Vector2 size, std::string_view title, std::string_view titleKey,
                           std::function<void()> onClose);

// A text entry on a light rounded box at the panel's top, with a grey hint while it is empty.
engine::InputField& TextEntry(engine::World& world, engine::GameObject& panel, std::string_view name,
                              engine::Vector2 position, float width, std::string_view hint, std::string_view hintKey,
                              engine::InputField::ContentType type, int limit);

// A wide button with a label (and an optional icon before it).
engine::Button& TextButton(engine::World& world, engine::GameObject& parent, std::string_view name,
                           std::string_view sprite, engine::Vector2 anchor, engine::Vector2 position, float width,
                           std::string_view text, std::string_view key, std::function<void()> onClick,
                           std::string_view icon = {});

// A slow endless turn, for the waiting spinner.
std::shared_ptr<const engine::AnimatorController> SpinController();

// The popup of a request: its message, a spinner while waiting and an OK that closes it. Hidden.
struct MessagePopup {
    engine::GameObject* root = nullptr;
    engine::Text* label = nullptr;
    engine::GameObject* spinner = nullptr;
    engine::GameObject* button = nullptr;
};
MessagePopup BuildMessagePopup(engine::World& world, engine::GameObject& layer, std::string_view name,
                               std::function<void()> onClose);

}  // namespace ui_widgets
