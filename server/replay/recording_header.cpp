/*
 * Reads a recording's text line by line into a RecordingHeader. ReadRecordingHeader wants the
 * title first, skips blank and # lines, takes a line that starts with a digit as a touch and gives
 * the others to ReadHeaderLine. One line that does not read ends the whole reading with none,
 * while a header line that is merely absent does not.
 */
#include "server/replay/recording_header.h"

#include "engine/strings/text_fields.h"

#include "server/replay/replay_answer.h"

namespace server {
namespace {

constexpr std::string_view kTitle = "# floebolt run recording";

// A seed: any whole number from 0, digits only.
std::optional<std::uint64_t> ReadSeed(std::string_view text) {
    // Looking at the first character here refuses a leading sign or space, whatever the parser
    // itself would accept.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    return engine::ParseWhole<std::uint64_t>(text);
}

// One header line "key value"; false when a known key has a bad value.
bool ReadHeaderLine(std::string_view key, std::string_view value, RecordingHeader& header) {
    // For the optional fields: one already filled shows that the key came before, so a second
    // "score 5" is refused even with the same value.
    const auto set = [](auto& field, const auto& read) {
        if (!read || field) return false;  // a bad value, or the key twice
        field = read;
        return true;
    };
    if (key == "seed") return set(header.seed, ReadSeed(value));
    if (key == "frames") return set(header.frames, ReadCount(value));
    if (key == "score") return set(header.score, ReadCount(value));
    if (key == "fish") return set(header.fish, ReadCount(value));
    if (key == "start") {
        const auto start = ReadCount(value);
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
        if (!IsEndWord(value) || !header.end.empty()) return false;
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
        // The last line may lack its newline. npos + 1 wraps to 0, so without this case the same
        // text would be read again without end.
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            if (line != kTitle) return std::nullopt;
            first = false;
            continue;
        }
        if (line.empty() || line.front() == '#') continue;
        const std::size_t space = line.find(' ');
        // A line without a space is all key with an empty value, so a bare "seed" is refused as a
        // bad value.
        const std::string_view key = line.substr(0, space);
        const std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (key.front() >= '0' && key.front() <= '9') {
            // A touch: only its frame matters here.
            const auto frame = ReadCount(key);
            if (!frame) return std::nullopt;
            // Keeps the largest frame, not the latest read: touches at 120 and then 90 leave 120.
            if (*frame > header.lastTouchFrame) header.lastTouchFrame = *frame;
            continue;
        }
        if (!ReadHeaderLine(key, value, header)) return std::nullopt;
    }
    // Still waiting for the title means the text was empty.
    if (first) return std::nullopt;
    return header;
}

}  // namespace server
