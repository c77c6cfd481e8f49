/*
 * Turns input scripts from text into events and back. Parse takes the text a line at a time,
 * checks each field into one event, stops at the first bad line, and sorts what it gathered by
 * frame. Add keeps that same order for events that come one by one, so the list is in ascending
 * frame order after either. ToText writes the list through FormatLine in the field order that
 * Parse reads.
 */
#include "engine/input/input_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/strings/text_fields.h"

namespace engine {
namespace {

// The order must match the enumerators of TouchPhase, because the functions below cast between
// index and phase: index 3 is "ended" and TouchPhase::Ended.
constexpr std::array<std::string_view, 5> kPhaseNames = {"began", "moved", "stationary", "ended", "canceled"};

// Splits a line at spaces and tabs; returns the number of fields, up to fields.size() + 1 (meaning "too many").
template <std::size_t N>
std::size_t SplitFields(std::string_view line, std::array<std::string_view, N>& fields) {
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        if (at >= line.size()) break;
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        // Checked before the write, so an extra field never lands outside the array. With N = 5 a
        // sixth field returns 6, which fails both the 4-field and the 5-field test in Parse.
        if (count == N) return N + 1;
        fields[count++] = line.substr(at, end - at);
        at = end;
    }
    return count;
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    // On failure `out` keeps its old value.
    const std::optional<T> value = engine::ParseWhole<T>(text);
    if (value) out = *value;
    return value.has_value();
}

bool ParseCoordinate(std::string_view text, float& out) {
    // An infinity or NaN is refused even if it parses as a float. `out` may then already hold it,
    // which does no harm because Parse drops the event.
    return ParseNumber(text, out) && std::isfinite(out);
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

void AppendNumber(std::string& out, auto value) {
    // 32 characters are enough: a 64-bit integer needs at most 20, and the shortest form of a
    // float is shorter still.
    std::array<char, 32> buffer{};
    auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), ptr);
}

}  // namespace

std::string_view TouchPhaseName(TouchPhase phase) { return kPhaseNames[static_cast<std::size_t>(phase)]; }

std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
    for (std::size_t i = 0; i < kPhaseNames.size(); ++i)
        if (kPhaseNames[i] == name) return static_cast<TouchPhase>(i);
    // A second spelling accepted on reading only; TouchPhaseName writes it back as "canceled".
    if (name == "cancelled") return TouchPhase::Canceled;
    return std::nullopt;
}

std::string InputScriptError::ToString() const { return "line " + std::to_string(line) + ": " + message; }

InputScript::ParseResult InputScript::Parse(std::string_view text) {
    InputScript script;
    int lineNumber = 0;
    // Captures lineNumber by reference, so the error names the line being read at the time of the
    // call. The result's script stays unset, which makes it test as false.
    auto fail = [&](std::string message) {
        ParseResult result;
        result.error = {lineNumber, std::move(message)};
        return result;
    };
    std::size_t at = 0;
    // The end position itself still counts as a line start, so text ending in a newline yields one
    // last empty line, which is skipped. A line without a newline sets `at` to size + 1, and that
    // ends the loop.
    while (at <= text.size()) {
        const std::size_t newline = text.find('\n', at);
        std::string_view line = text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        at = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // Without this, a file with CRLF line ends would leave the last field as "up\r", which
        // matches no name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        std::array<std::string_view, 5> f;
        const std::size_t count = SplitFields(line, f);
        if (count == 0) continue;

        InputScriptEvent e;
        if (!ParseNumber(f[0], e.frame) || e.frame < 0) return fail("frame must be a whole number of 0 or more, not " + Quoted(f[0]));
        // The word "key" cannot be mistaken for a finger, which has to be a number. Lines with any
        // other second field, or with a frame alone, are judged as touch lines.
        if (count >= 2 && f[1] == "key") {
            if (count != 4) return fail("a key line is FRAME key NAME down|up");
            const auto key = KeyFromName(f[2]);
            if (!key) return fail("unknown key " + Quoted(f[2]));
            if (f[3] != "down" && f[3] != "up") return fail("a key goes down or up, not " + Quoted(f[3]));
            e.kind = InputScriptEvent::Kind::Key;
            e.key = *key;
            e.down = f[3] == "down";
        } else {
            if (count != 5) return fail("a touch line is FRAME FINGER X Y PHASE");
            if (!ParseNumber(f[1], e.fingerId) || e.fingerId < 0)
                return fail("finger must be a whole number of 0 or more, not " + Quoted(f[1]));
            if (!ParseCoordinate(f[2], e.position.x)) return fail("x is not a number: " + Quoted(f[2]));
            if (!ParseCoordinate(f[3], e.position.y)) return fail("y is not a number: " + Quoted(f[3]));
            const auto phase = TouchPhaseFromName(f[4]);
            if (!phase) return fail("unknown phase " + Quoted(f[4]) + " (began, moved, stationary, ended, canceled)");
            e.kind = InputScriptEvent::Kind::Touch;
            e.phase = *phase;
        }
        script.events_.push_back(e);
    }
    // Lines of one frame keep their order; an earlier frame's lines go before the later ones (as Add does).
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
    ParseResult result;
    result.script = std::move(script);
    return result;
}

void InputScript::Add(const InputScriptEvent& event) {
    // Usually appended in order; an earlier frame slots in after the events of its own frame.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.frame,
                               [](std::int64_t frame, const InputScriptEvent& e) { return frame < e.frame; });
    // The upper bound is the first event of a later frame: adding frame 3 to frames 1, 3, 3, 5
    // inserts just before the 5. The insertion may move the storage, so references into events()
    // do not survive it.
    events_.insert(at, event);
}

std::string InputScript::FormatLine(const InputScriptEvent& e) {
    std::string line;
    AppendNumber(line, e.frame);
    if (e.kind == InputScriptEvent::Kind::Key) {
        line += " key ";
        line += KeyName(e.key);
        line += e.down ? " down" : " up";
        return line;
    }
    line += ' ';
    AppendNumber(line, e.fingerId);
    line += ' ';
    AppendNumber(line, e.position.x);  // shortest text that reads back as the same float
    line += ' ';
    AppendNumber(line, e.position.y);
    line += ' ';
    line += TouchPhaseName(e.phase);
    return line;
}

std::string InputScript::ToText() const {
    std::string text;
    for (const InputScriptEvent& e : events_) {
        text += FormatLine(e);
        text += '\n';
    }
    return text;
}

}  // namespace engine
