/*
 * Writes a recording as text and reads it back: a header of word and value lines, then the input
 * script. ToText leaves out optional fields that are not set, and Parse leaves them unset when
 * their line is missing, so unknown stays apart from zero. Parse reads the header itself up to the
 * first word it does not know and hands the rest to engine::InputScript. A recording is returned
 * only when both parts were read; otherwise the result has just an error.
 */
#include "game/run/run_recording.h"

#include <algorithm>

#include "engine/strings/text_fields.h"

namespace {

// Leaves `out` as it was when the text is not a whole number of type T.
template <class T>
bool WholeNumber(std::string_view text, T& out) {
    const std::optional<T> value = engine::ParseWhole<T>(text);
    if (value) out = *value;
    return value.has_value();
}

bool IsEndWord(std::string_view word) {
    return !word.empty() && word.size() <= 32 && word.find_first_of(" \t") == std::string_view::npos;
}

template <class T>
std::optional<T> NonNegative(std::string_view text) {
    const std::optional<T> value = engine::ParseWhole<T>(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

}  // namespace

bool RunRecording::IsContentVersion(std::string_view text) {
    return text.size() == 16 &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Looks only at the last event, so it relies on the script being in frame order.
long long RunRecording::lastTouchFrame() const {
    return script.empty() ? 0 : static_cast<long long>(script.events().back().frame);
}

// A new field has to be added here too, or recordings that differ only in it compare equal.
bool RunRecording::operator==(const RunRecording& other) const {
    return seed == other.seed && content == other.content && start == other.start && theme == other.theme &&
           character == other.character && screen == other.screen && pauses == other.pauses && frames == other.frames &&
           end == other.end &&
           score == other.score && fish == other.fish && script.events() == other.script.events();
}

std::string RunRecording::ToText() const {
    // The seed goes first because Parse refuses any other header line before it.
    std::string text = "# floebolt run recording\nseed " + std::to_string(seed) + "\n";
    if (!content.empty()) text += "content " + content + "\n";
    if (start) text += "start " + std::to_string(*start) + "\n";
    if (theme) text += "theme " + std::to_string(*theme) + "\n";
    if (character) text += "character " + std::to_string(*character) + "\n";
    if (screen) text += "screen " + std::to_string(screen->width) + " " + std::to_string(screen->height) + "\n";
    if (!pauses.empty()) {
        text += "pauses";
        for (long long frame : pauses) text += " " + std::to_string(frame);
        text += "\n";
    }
    if (frames) text += "frames " + std::to_string(*frames) + "\n";
    if (!end.empty()) text += "end " + end + "\n";
    // Tests presence, not value: a score of 0 is written.
    if (score) text += "score " + std::to_string(*score) + "\n";
    if (fish) text += "fish " + std::to_string(*fish) + "\n";
    return text + script.ToText();
}

RunRecording::ParseResult RunRecording::Parse(std::string_view text) {
    ParseResult result;
    RunRecording recording;
    bool seedRead = false;
    // The header (the seed, then the optional lines in any order) comes first, after any comments and blank
    // lines; the rest is an input script.
    std::size_t at = 0;
    // Counted in each branch rather than at the top of the loop, so the line that ends the header
    // is not included and `line` is then the number of lines used up.
    int line = 0;
    const auto fail = [&](const std::string& message) {
        result.error = "line " + std::to_string(line) + ": " + message;
        return result;
    };
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view row = text.substr(at, end - at);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        if (row.empty() || row.front() == '#') {
            ++line;
            at = end + 1;
            continue;
        }
        const std::size_t space = row.find(' ');
        // Without a space, npos takes the whole row as the word, and the value below stays empty.
        const std::string_view word = row.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : row.substr(space + 1);
        if (!seedRead) {
            ++line;
            if (word != "seed" || space == std::string_view::npos) return fail("a recording starts with \"seed N\"");
            if (!WholeNumber(value, recording.seed)) return fail("the seed is not a whole number");
            seedRead = true;
            at = end + 1;
            continue;
        }
        // Each header line once: a second one would leave which of them counts to the reader.
        const auto twice = [&] { return fail("\"" + std::string(word) + "\" comes twice"); };
        if (word == "content") {
            ++line;
            // Emptiness can stand for "not read yet" because an accepted version has 16
            // characters.
            if (!recording.content.empty()) return twice();
            if (!IsContentVersion(value)) return fail("the content version is 16 lowercase hexadecimal digits");
            recording.content = std::string(value);
        } else if (word == "start") {
            ++line;
            if (recording.start) return twice();
            // Assigned before the check: a bad value leaves the field empty, which the next line
            // tests, and the whole recording is then dropped.
            recording.start = NonNegative<long long>(value);
            if (!recording.start) return fail("the start is not a frame");
        } else if (word == "theme" || word == "character") {
            ++line;
            std::optional<int>& field = word == "theme" ? recording.theme : recording.character;
            if (field) return twice();
            field = NonNegative<int>(value);
            if (!field) return fail("the " + std::string(word) + " is not a number");
        } else if (word == "screen") {
            ++line;
            if (recording.screen) return twice();
            const std::vector<std::string_view> sides = engine::Split(value, ' ');
            ScreenSize size;
            // The count is tested first, so the sides are not indexed unless there are two.
            if (sides.size() != 2 || !WholeNumber(sides[0], size.width) || !WholeNumber(sides[1], size.height) ||
                size.width < 1 || size.height < 1 || size.width > kLongestSide || size.height > kLongestSide)
                return fail("the screen is \"screen WIDTH HEIGHT\" in pixels");
            recording.screen = size;
        } else if (word == "pauses") {
            ++line;
            if (!recording.pauses.empty()) return twice();
            for (std::string_view piece : engine::Split(value, ' ')) {
                const std::optional<long long> frame = NonNegative<long long>(piece);
                // Equal frames pass, as FocusLost adds an entry for each call even within one
                // frame: "900 900 2400" is taken, "2400 900" is not.
                if (!frame || (!recording.pauses.empty() && *frame < recording.pauses.back()))
                    return fail("the pauses are frames in rising order");
                // Tested before the push, so 1000 pauses are accepted and the 1001st fails.
                if (recording.pauses.size() >= kMostPauses)
                    return fail("more than " + std::to_string(kMostPauses) + " pauses");
                recording.pauses.push_back(*frame);
            }
        } else if (word == "frames") {
            ++line;
            if (recording.frames) return twice();
            recording.frames = NonNegative<long long>(value);
            if (!recording.frames) return fail("the length is not a count of frames");
        } else if (word == "end") {
            ++line;
            if (!recording.end.empty()) return twice();
            if (!IsEndWord(value)) return fail("the end is one word (obstacle, hole, time)");
            recording.end = std::string(value);
        } else if (word == "score") {
            ++line;
            if (recording.score) return twice();
            std::uint64_t score = 0;
            if (!WholeNumber(value, score)) return fail("the score is not a whole number");
            recording.score = score;
        } else if (word == "fish") {
            ++line;
            if (recording.fish) return twice();
            recording.fish = NonNegative<int>(value);
            if (!recording.fish) return fail("the fish eaten are not a count");
        } else {
            // `at` stays at the start of this line, so the script begins with it. A misspelt
            // header word, or a header line after the first input line, therefore goes to the
            // script parser too.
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
