#include "server/replay/recording_header.h"

#include <charconv>

#include "server/replay/replay_answer.h"

namespace server {
namespace {

constexpr std::string_view kTitle = "# floebolt run recording";

template <class Number>
std::optional<Number> ReadNumber(std::string_view text) {
    if (text.empty() || text.size() > 20 || text.front() < '0' || text.front() > '9') return std::nullopt;
    Number value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool IsWord(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// One header line "key value"; false when a known key has a bad value.
bool ReadHeaderLine(std::string_view key, std::string_view value, RecordingHeader& header) {
    const auto set = [](auto& field, const auto& read) {
        if (!read || field) return false;  // a bad value, or the key twice
        field = read;
        return true;
    };
    if (key == "seed") return set(header.seed, ReadNumber<std::uint64_t>(value));
    if (key == "frames") return set(header.frames, ReadNumber<std::int64_t>(value));
    if (key == "score") return set(header.score, ReadNumber<std::int64_t>(value));
    if (key == "fish") return set(header.fish, ReadNumber<std::int64_t>(value));
    if (key == "start") {
        const auto start = ReadNumber<std::int64_t>(value);
        if (!start) return false;
        header.start = *start;
        return true;
    }
    if (key == "content") {
        if (!IsContentVersion(value) || !header.content.empty()) return false;
        header.content = value;
        return true;
    }
    if (key == "end") {
        if (!IsWord(value) || !header.end.empty()) return false;
        header.end = value;
        return true;
    }
    return true;  // a header the checks do not compare
}

}  // namespace

std::optional<RecordingHeader> ReadRecordingHeader(std::string_view text) {
    RecordingHeader header;
    bool first = true;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kTitle) return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        const std::size_t space = line.find(' ');
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key.front() >= '0' && key.front() <= '9') {
            // A touch: only its frame matters here.
            const auto frame = ReadNumber<std::int64_t>(key);
            if (!frame) return std::nullopt;
            if (*frame > header.lastTouchFrame) header.lastTouchFrame = *frame;
            continue;
        }
        if (!ReadHeaderLine(key, value, header)) return std::nullopt;
    }
    if (first) return std::nullopt;
    return header;
}

}  // namespace server
