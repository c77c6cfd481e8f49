/*
 * Turns the state Input shows for a frame into script events. While recording is on, BeginFrame
 * stamps them with the world's frame count, touches first and then keys. The two Append functions
 * keep no state of their own, so they can fill any script.
 */
#include "engine/input/input_recorder.h"

#include "engine/input/input.h"

namespace engine {

void InputRecorder::BeginFrame() {
    const Input* input = world_.FindService<Input>();
    if (!recording || !input) return;
    const std::int64_t frame = world_.time().frameCount;
    AppendTouches(*input, frame, script_);
    AppendKeys(*input, frame, script_);
}

void InputRecorder::AppendTouches(const Input& input, std::int64_t frame, InputScript& into) {
    // Touches in begin order, so a replay begins them in the same order and touch 0 stays touch 0.
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        if (t.phase == TouchPhase::Stationary) continue;
        InputScriptEvent e;
        e.frame = frame;
        e.kind = InputScriptEvent::Kind::Touch;
        e.fingerId = t.fingerId;
        e.position = t.position;
        e.phase = t.phase;
        into.Add(e);
    }
}

void InputRecorder::AppendKeys(const Input& input, std::int64_t frame, InputScript& into) {
    // Starts at 1, so the key with value 0 is never written.
    for (std::size_t k = 1; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (!input.GetKeyDown(key) && !input.GetKeyUp(key)) continue;
        InputScriptEvent e;
        e.frame = frame;
        e.kind = InputScriptEvent::Kind::Key;
        e.key = key;
        // A key that gets this far went down or up this frame, so false means it was released.
        e.down = input.GetKeyDown(key);
        into.Add(e);
    }
}

}  // namespace engine
