// What the server reads of a run recording before it replays it: the header lines the checks compare the
// replay with, and how far the touches reach (so a recording beyond the caps is refused unreplayed).
//
//   # floebolt run recording
//   seed 7
//   content 3f9a0c1d2e4b5a69
//   start 60
//   frames 1800
//   end obstacle
//   score 12345
//   fish 12
//   120 0 320 360 began
//
// The touches themselves are the replay program's to read; other header lines are passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct RecordingHeader {
    static constexpr std::int64_t kHeadlessStart = 60;  // the start frame when the recording names none

    std::optional<std::uint64_t> seed;
    std::string content;  // 16 lowercase hex digits; empty when absent
    std::int64_t start = kHeadlessStart;
    std::optional<std::int64_t> frames;
    std::string end;
    std::optional<std::int64_t> score;
    std::optional<std::int64_t> fish;
    std::int64_t lastTouchFrame = 0;  // the frame of the last touch line (0 without one)

    // Everything a check compares the replay with is there.
    bool complete() const { return seed && !content.empty() && frames && !end.empty() && score && fish; }
};

// The header of a recording; none when a line does not read (a header line with a bad value, a touch line
// whose frame is not a number, a first line that is not the recording's title).
std::optional<RecordingHeader> ReadRecordingHeader(std::string_view text);

}  // namespace server
