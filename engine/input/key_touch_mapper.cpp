#include "engine/input/key_touch_mapper.h"

#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/event_system.h"

namespace engine {

KeyTouchMapper::KeyTouchMapper(Input& input, const Screen& screen, const EventSystem* textFocus, int firstFinger)
    : input_(input), screen_(screen), textFocus_(textFocus), firstFinger_(firstFinger) {}

// Points well inside their regions: the left half, the right half below the top band, and the pause
// corner (above 0.85 of the width and 0.75 of the height).
Vector2 KeyTouchMapper::LeftHalf() const { return {screen_.width * 0.25f, screen_.height * 0.4f}; }
Vector2 KeyTouchMapper::RightHalf() const { return {screen_.width * 0.75f, screen_.height * 0.4f}; }
Vector2 KeyTouchMapper::PauseCorner() const { return {screen_.width * 0.95f, screen_.height * 0.92f}; }

void KeyTouchMapper::Tap(int finger, Vector2 at) {
    // Input shows the begin in one frame and the end in the next, however quickly they come.
    input_.BeginTouch(finger, at);
    input_.EndTouch(finger, at);
}

void KeyTouchMapper::KeyDown(Key key, bool repeat) {
    input_.KeyDown(key, repeat);
    const auto k = static_cast<std::size_t>(key);
    if (repeat || k >= held_.size() || held_[k]) return;
    if (textFocus_ && textFocus_->focusedField()) return;  // typing, not playing
    held_[k] = true;
    switch (key) {
    case Key::Up:
    case Key::Space:
    case Key::W:
        Tap(tapFinger(), LeftHalf());
        break;
    case Key::Down:
    case Key::S:
        if (holdKeys_++ == 0) {
            input_.BeginTouch(holdFinger(), RightHalf());
        }
        break;
    case Key::P:
    case Key::Escape:
        Tap(pauseFinger(), PauseCorner());
        break;
    default:
        break;
    }
}

void KeyTouchMapper::KeyUp(Key key) {
    input_.KeyUp(key);
    const auto k = static_cast<std::size_t>(key);
    if (k >= held_.size() || !held_[k]) return;
    held_[k] = false;
    if ((key == Key::Down || key == Key::S) && holdKeys_ > 0 && --holdKeys_ == 0) {
        input_.EndTouch(holdFinger(), RightHalf());
    }
}

}  // namespace engine
