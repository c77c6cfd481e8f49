/*
 * Builds the job line sent to a replay worker and reads the lines it sends back. ReadReplayAnswer
 * takes the first word and either hands the rest to ReadOk or builds an error answer itself;
 * ReadTrackLine reads the line that may follow. The small checks ReadCount, IsEndWord and
 * IsContentVersion also serve the reader of recording headers, so a change to one alters what both
 * accept.
 */
#include "server/replay/replay_answer.h"

#include "engine/strings/text_fields.h"

namespace server {
namespace {

// The next field of a line split at single spaces.
std::string_view NextField(std::string_view& rest) {
    const std::size_t space = rest.find(' ');
    const std::string_view field = rest.substr(0, space);
    // Without a space left the rest becomes empty, which ends ReadOk's loop; npos + 1 would wrap
    // to 0 and give the same field again.
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return field;
}

// Takes the key=value fields in whatever order they come. A known key given twice or with a bad
// value refuses the whole line.
std::optional<ReplayAnswer> ReadOk(std::string_view rest) {
    ReplayAnswer answer;
    bool frames = false, end = false, score = false, fish = false, content = false;
    while (!rest.empty()) {
        const std::string_view field = NextField(rest);
        const std::size_t eq = field.find('=');
        // Two spaces in a row give an empty field, which is refused here; an unknown field must
        // have the key=value form too.
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        const std::string_view key = field.substr(0, eq);
        const std::string_view value = field.substr(eq + 1);
        const auto number = [&](bool& seen, std::int64_t& out) {
            const auto n = ReadCount(value);
            if (!n || seen) return false;
            seen = true;
            out = *n;
            return true;
        };
        if (key == "frames") {
            if (!number(frames, answer.frames)) return std::nullopt;
        } else if (key == "score") {
            if (!number(score, answer.score)) return std::nullopt;
        } else if (key == "fish") {
            if (!number(fish, answer.fish)) return std::nullopt;
        } else if (key == "end") {
            if (end || !IsEndWord(value)) return std::nullopt;
            end = true;
            answer.end = value;
        } else if (key == "content") {
            if (content || !IsContentVersion(value)) return std::nullopt;
            content = true;
            answer.content = value;
        }
    }
    // The flags are needed because a count of 0 is a valid value and looks the same as a field
    // that was not sent.
    if (!frames || !end || !score || !fish || !content) return std::nullopt;
    return answer;
}

}  // namespace

std::string ReplayJobLine(std::size_t recordingBytes, bool track) {
    // A recording of 1234 bytes with the track wanted gives "replay 1234 1" and a newline; the
    // count covers the recording alone, not this line.
    return "replay " + std::to_string(recordingBytes) + (track ? " 1\n" : " 0\n");
}

std::optional<std::int64_t> ReadCount(std::string_view text) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    return engine::ParseWhole<std::int64_t>(text);
}

bool IsEndWord(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (c < 'a' || c > 'z') return false;
    return true;
}

// Capital digits are refused, so one version has one spelling and can be compared and used as a
// map key as plain text.
bool IsContentVersion(std::string_view text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<ReplayAnswer> ReadReplayAnswer(std::string_view line) {
    if (line.size() > ReplayAnswer::kMaxLine) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    const std::string_view head = NextField(rest);
    if (head == "ok") return ReadOk(rest);
    if (head != "error") return std::nullopt;
    // In "error content wrong folder" the code is "content" and what stays in rest, "wrong
    // folder", is the reason. A bare "error" is no answer.
    const std::string_view code = NextField(rest);
    if (code.empty()) return std::nullopt;
    ReplayAnswer answer;
    answer.kind = ReplayAnswer::Kind::Error;
    answer.error = code == "malformed" ? ReplayAnswer::Error::Malformed
                   : code == "content" ? ReplayAnswer::Error::Content
                   : code == "toolong" ? ReplayAnswer::Error::TooLong
                                       : ReplayAnswer::Error::Failed;
    // The reason goes to the log: printable ASCII only, and short.
    for (char c : rest.substr(0, ReplayAnswer::kMaxReason)) answer.reason += c >= 0x20 && c < 0x7f ? c : '?';
    return answer;
}

std::optional<std::size_t> ReadTrackLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    // NextField has cut the word off, so for "track 2048" the rest is "2048".
    if (NextField(rest) != "track") return std::nullopt;
    const auto bytes = ReadCount(rest);
    if (!bytes) return std::nullopt;
    return static_cast<std::size_t>(*bytes);
}

}  // namespace server
