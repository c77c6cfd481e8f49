/*
 * Converts a recording to text and back. The text is a short header with the seed and, when known,
 * the length and end, followed by the touches in the input script's own format. Parse reads the
 * header row by row, stops at the first row that is not part of it, and leaves the remainder to
 * the script parser. A change to the header must be made in both directions, or written recordings
 * no longer read back.
 */
#include "app/floebolt/run_recording.h"

#include <charconv>

#include "engine/strings/text_fields.h"

namespace {

template <class T>
bool WholeNumber(std::string_view text, T& out) {
    const std::optional<T> value = engine::ParseWhole<T>(text);
    if (value) out = *value;
    return value.has_value();
}

// Only the form is checked: one word without spaces or tabs, which need not be among those the
// error message lists.
bool IsEndWord(std::string_view word) {
    return !word.empty() && word.find_first_of(" \t") == std::string_view::npos;
}

}  // namespace

std::string RunRecording::ToText() const {
    std::string text = "# floebolt run recording\nseed " + std::to_string(seed) + "\n";
    // Left out when unknown, so it reads back as unknown and not as a length of 0.
    if (frames) text += "frames " + std::to_string(*frames) + "\n";
    if (!end.empty()) text += "end " + end + "\n";
    return text + script.ToText();
}

RunRecording::ParseResult RunRecording::Parse(std::string_view text) {
    ParseResult result;
    RunRecording recording;
    bool seedRead = false;
    // The header (seed, then the optional length and end) comes first, after any comments and blank lines;
    // the rest is an input script.
    std::size_t at = 0;
    // Counts the rows used so far. It is raised before a row is checked, so messages count from 1.
    int line = 0;
    const auto fail = [&](const std::string& message) {
        result.error = "line " + std::to_string(line) + ": " + message;
        return result;
    };
    while (at < text.size()) {
        // The last row may lack a newline; find then returns npos and min brings it back to the
        // end of the text.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view row = text.substr(at, end - at);
        // Files with Windows line ends leave a carriage return here, which would spoil the number
        // or end word.
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty() || row.front() == '#') {
            ++line;
            at = end + 1;
            continue;
        }
        constexpr std::string_view kSeed = "seed ", kFrames = "frames ", kEnd = "end ";
        if (!seedRead) {
            ++line;
            if (!row.starts_with(kSeed)) return fail("a recording starts with \"seed N\"");
            if (!WholeNumber(row.substr(kSeed.size()), recording.seed)) return fail("the seed is not a whole number");
            seedRead = true;
        } else if (row.starts_with(kFrames)) {
            ++line;
            long long frames = 0;
            if (!WholeNumber(row.substr(kFrames.size()), frames) || frames < 0)
                return fail("the length is not a count of frames");
            recording.frames = frames;
        } else if (row.starts_with(kEnd)) {
            ++line;
            if (!IsEndWord(row.substr(kEnd.size()))) return fail("the end is one word (obstacle, hole, time)");
            recording.end = std::string(row.substr(kEnd.size()));
        } else {
            // The row stays uncounted and at stays on its start, since it belongs to the script.
            break;
        }
        at = end + 1;
    }
    if (!seedRead) {
        result.error = "the recording has no seed line";
        return result;
    }
    // Keep the line numbers of the script part meaningful: blank the lines already read.
    std::string rest(static_cast<std::size_t>(line), '\n');
    if (at < text.size()) rest += text.substr(at);
    auto parsed = engine::InputScript::Parse(rest);
    if (!parsed) {
        result.error = parsed.error.ToString();
        return result;
    }
    recording.script = std::move(*parsed.script);
    result.recording = std::move(recording);
    return result;
}
