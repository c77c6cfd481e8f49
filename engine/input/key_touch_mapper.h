// The desktop's keys as touches, so the runner plays the same from the keyboard as from a touch screen:
//   Up, Space, W     a tap on the left half (jump)
//   Down, S (held)   a finger held on the right half, lifted with the key (slide)
//   P, Escape        a tap in the pause corner (top right)
// Every key also reaches Input as a key (Z is read as a key by the runner). The backend feeds key events
// here instead of to Input; the touches use their own finger ids, apart from the mouse and real fingers.
// While an input field has the keyboard, keys stay keys: typing a "w" must not tap the screen.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/input/key.h"

namespace engine {

class EventSystem;
class Input;
class Screen;

class KeyTouchMapper {
public:
    static constexpr int kDefaultFirstFinger = 1000;

    // Uses the finger ids firstFinger (taps), firstFinger + 1 (held slide), firstFinger + 2 (pause).
    // textFocus, when given, tells whether an input field is being edited.
    KeyTouchMapper(Input& input, const Screen& screen, const EventSystem* textFocus = nullptr,
                   int firstFinger = kDefaultFirstFinger);

    void KeyDown(Key key, bool repeat = false);
    void KeyUp(Key key);

    int tapFinger() const { return firstFinger_; }
    int holdFinger() const { return firstFinger_ + 1; }
    int pauseFinger() const { return firstFinger_ + 2; }

private:
    Vector2 LeftHalf() const;
    Vector2 RightHalf() const;
    Vector2 PauseCorner() const;
    void Tap(int finger, Vector2 at);

    Input& input_;
    const Screen& screen_;
    const EventSystem* textFocus_;
    int firstFinger_;
    std::array<bool, kKeyCount> held_{};
    int holdKeys_ = 0;  // slide keys now held; the finger lifts when the last one goes up
};

}  // namespace engine
