// Input scripts: touches and keys by frame, as text, for headless runs, tests and recorded sessions.
//
//   # comment; blank lines are skipped
//   FRAME FINGER X Y PHASE       e.g. "120 0 300 200 began"  (phase: began|moved|stationary|ended|canceled)
//   FRAME key NAME down|up       e.g. "121 key space down"
//
// FRAME is the world's frame count in which the event is seen (the first frame of a world is 1); X and Y are
// pixels from the bottom left. Lines of one frame keep their order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"
#include "engine/input/touch.h"

namespace engine {

struct InputScriptEvent {
    enum class Kind { Touch, Key };
    std::int64_t frame = 0;
    Kind kind = Kind::Touch;
    int fingerId = 0;             // Touch
    Vector2 position;             // Touch
    TouchPhase phase = TouchPhase::Began;  // Touch
    Key key = Key::None;          // Key
    bool down = false;            // Key

    bool operator==(const InputScriptEvent&) const = default;
};

struct InputScriptError {
    int line = 0;  // 1-based
    std::string message;
    // "line 3: unknown phase "pressed""
    std::string ToString() const;
};

class InputScript {
public:
    struct ParseResult;

    // Every line is checked; the first bad one is reported and no script is returned.
    static ParseResult Parse(std::string_view text);

    const std::vector<InputScriptEvent>& events() const { return events_; }
    bool empty() const { return events_.empty(); }
    // Keeps frames in ascending order: an event for an earlier frame goes before the later ones.
    void Add(const InputScriptEvent& event);
    void Clear() { events_.clear(); }
    void Reserve(std::size_t count) { events_.reserve(count); }

    // The text form; Parse(ToText()) gives the same events.
    std::string ToText() const;
    static std::string FormatLine(const InputScriptEvent& event);

private:
    std::vector<InputScriptEvent> events_;
};

struct InputScript::ParseResult {
    std::optional<InputScript> script;
    InputScriptError error;  // set when there is no script
    explicit operator bool() const { return script.has_value(); }
};

std::string_view TouchPhaseName(TouchPhase phase);  // "began", "moved", "stationary", "ended", "canceled"
std::optional<TouchPhase> TouchPhaseFromName(std::string_view name);

}  // namespace engine
