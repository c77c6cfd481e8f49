/*
 * Hands script events to Input as raw events when their frame comes, moving one index forward
 * through the sorted list.
 */
#include "engine/input/scripted_input.h"

#include "engine/input/input.h"

namespace engine {

ScriptedInput::ScriptedInput(World& world, InputScript script) : world_(world), script_(std::move(script)) {}

void ScriptedInput::Load(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
}

std::int64_t ScriptedInput::lastFrame() const {
    // Events are sorted by frame, so the last one has the highest.
    return script_.empty() ? 0 : script_.events().back().frame;
}

void ScriptedInput::BeginFrame() {
    Input* input = world_.FindService<Input>();
    // Without an Input the index stays put, so the events wait.
    if (!input) return;
    const std::int64_t frame = world_.time().frameCount;
    // Events of past frames count as due too: a script with frames 3 and 5 loaded at frame 10 is
    // queued whole.
    const auto& events = script_.events();
    while (next_ < events.size() && events[next_].frame <= frame) Deliver(*input, events[next_++]);
}

void ScriptedInput::Deliver(Input& input, const InputScriptEvent& e) {
    if (e.kind == InputScriptEvent::Kind::Key) {
        e.down ? input.KeyDown(e.key) : input.KeyUp(e.key);
        return;
    }
    switch (e.phase) {
    case TouchPhase::Began: input.BeginTouch(e.fingerId, e.position); break;
    case TouchPhase::Moved: input.MoveTouch(e.fingerId, e.position); break;
    case TouchPhase::Stationary: break;  // a held finger needs no event
    case TouchPhase::Ended: input.EndTouch(e.fingerId, e.position); break;
    case TouchPhase::Canceled: input.CancelTouch(e.fingerId); break;
    }
}

}  // namespace engine
