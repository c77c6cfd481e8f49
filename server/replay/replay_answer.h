// The replay program's side of the conversation, as the server reads it. The server sends one job at a
// time to a worker ("replay <bytes> <track>\n" and the recording) and reads one answer line:
//
//   ok frames=<n> end=<word> score=<n> fish=<n> content=<16 hex>
//   error <malformed|content|toolong|failed> <reason>
//
// followed, after "ok" to a job that asked for the ghost track, by "track <bytes>\n" and that many bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct ReplayAnswer {
    enum class Kind { Ok, Error };
    // Why a worker did not replay the recording.
    enum class Error { Malformed, Content, TooLong, Failed };

    Kind kind = Kind::Ok;
    // Ok: what the replay produced.
    std::int64_t frames = 0;
    std::string end;
    std::int64_t score = 0;
    std::int64_t fish = 0;
    std::string content;
    // Error: its code and the worker's one-line reason (printable ASCII, at most kMaxReason bytes).
    Error error = Error::Failed;
    std::string reason;

    static constexpr std::size_t kMaxLine = 4096;
    static constexpr std::size_t kMaxReason = 200;
};

// The job line the worker reads before the recording's bytes.
std::string ReplayJobLine(std::size_t recordingBytes, bool track);

// One answer line (without its "\n"); none when it is not an answer. Fields the server does not know are
// passed over, so a newer worker may say more; an unknown error code reads as "failed".
std::optional<ReplayAnswer> ReadReplayAnswer(std::string_view line);

// The size a "track <bytes>" line announces; none when it is not that line.
std::optional<std::size_t> ReadTrackLine(std::string_view line);

// 16 lowercase hex digits: a content version.
bool IsContentVersion(std::string_view text);
// A count (frames, score, fish): a whole number from 0, digits only.
std::optional<std::int64_t> ReadCount(std::string_view text);
// How a run ended ("obstacle", "hole", "time"...): 1 to 32 lowercase letters.
bool IsEndWord(std::string_view text);

}  // namespace server
