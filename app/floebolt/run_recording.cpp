#include "app/floebolt/run_recording.h"

#include <charconv>

std::string RunRecording::ToText() const {
    return "# floebolt run recording\nseed " + std::to_string(seed) + "\n" + script.ToText();
}

RunRecording::ParseResult RunRecording::Parse(std::string_view text) {
    ParseResult result;
    // The seed line comes first, after any comments and blank lines; the rest is an input script.
    std::size_t at = 0;
    int line = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view row = text.substr(at, end - at);
        if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
        ++line;
        at = end + 1;
        if (row.empty() || row.front() == '#') continue;
        constexpr std::string_view kSeed = "seed ";
        RunRecording recording;
        if (row.substr(0, kSeed.size()) != kSeed) {
            result.error = "line " + std::to_string(line) + ": a recording starts with \"seed N\"";
            return result;
        }
        const std::string_view number = row.substr(kSeed.size());
        const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), recording.seed);
        if (error != std::errc() || ptr != number.data() + number.size()) {
            result.error = "line " + std::to_string(line) + ": the seed is not a whole number";
            return result;
        }
        // Keep the line numbers of the script part meaningful: blank the lines already read.
        std::string rest(std::size_t(line - 1) + 1, '\n');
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
    result.error = "the recording has no seed line";
    return result;
}
