// The input facility: touches and keys of the current frame, built from raw events the backends queue.
//
// Backends (SDL events, scripted input, the key-to-touch mapper) call the raw-event functions at any time;
// BeginFrame, the first service hook of a frame, applies what was queued since the last frame. A finger or
// key changes phase at most once per frame toward Began/Ended: a press and release queued within one frame
// show Began in one frame and Ended in the next, so no tap is lost. An ended touch is gone the frame after.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace engine {

class Input : public WorldService {
public:
    // Typed text holds these for editing keys, in the order they were typed.
    static constexpr char kBackspaceChar = '\b';
    static constexpr char kReturnChar = '\n';

    Input();

    // ---- raw events (backends)
    void BeginTouch(int fingerId, Vector2 position);
    void MoveTouch(int fingerId, Vector2 position);
    void EndTouch(int fingerId, Vector2 position);
    void CancelTouch(int fingerId);
    // A repeat (key held down by the system's auto-repeat) only feeds typed text: Backspace deletes again.
    void KeyDown(Key key, bool repeat = false);
    void KeyUp(Key key);
    // UTF-8 text the system produced for the keyboard (one character or an input-method commit).
    void TypeText(std::string_view utf8);

    // ---- the current frame
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // In begin order: touch 0 is the finger that has been down longest. Precondition: index < touchCount().
    const Touch& GetTouch(int index) const;
    const Touch* FindTouch(int fingerId) const;  // null when that finger is not down this frame
    bool GetKey(Key key) const { return held_[Index(key)]; }          // held
    bool GetKeyDown(Key key) const { return pressed_[Index(key)]; }   // went down this frame
    bool GetKeyUp(Key key) const { return released_[Index(key)]; }    // went up this frame
    bool anyKeyDown() const { return anyPressed_; }
    // Text typed since the last frame, UTF-8, with kBackspaceChar and kReturnChar for those keys.
    std::string_view inputString() const { return frameText_; }

    void BeginFrame() override;

private:
    enum class EventKind { Begin, Move, End, Cancel, KeyDown, KeyUp };
    struct RawEvent {
        EventKind kind;
        int fingerId;
        Vector2 position;
        Key key;
    };
    enum class Outcome { Applied, Ignored, Deferred };

    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    Touch* Find(int fingerId);
    Outcome ApplyTouch(const RawEvent& e);
    Outcome ApplyKey(const RawEvent& e);
    bool FingerBlocked(int fingerId) const;
    void BlockFinger(int fingerId);

    std::vector<Touch> touches_;
    std::vector<int> settledFingers_;  // fingers that began, ended or wait behind a deferred event this frame
    std::vector<RawEvent> queue_;      // events not yet applied, oldest first
    std::vector<RawEvent> applying_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> pressed_{};
    std::array<bool, kKeyCount> released_{};
    std::array<bool, kKeyCount> keySettled_{};
    bool anyPressed_ = false;
    std::string pendingText_;
    std::string frameText_;
};

}  // namespace engine
