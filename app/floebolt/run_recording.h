// A recorded run: the seed, how many frames the run lasted and how it ended, and the touches the game saw,
// frame by frame, as one text file. Replaying it alone runs the same frames and must end the same way.
//
//   # floebolt run recording
//   seed 7
//   frames 1800
//   end time
//   120 0 320 360 began
//   121 0 320 360 ended
//
// Recordings of older builds have no "frames" and "end" lines; they still replay (until the run ends).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input_script.h"

struct RunRecording {
    std::uint64_t seed = 1;
    std::optional<long long> frames;  // the run's length in logic frames
    std::string end;                  // the summary's end ("obstacle", "hole", "time"); empty when unknown
    engine::InputScript script;

    std::string ToText() const;
    // The recording in a text, or the reason it is not one.
    struct ParseResult;
    static ParseResult Parse(std::string_view text);
};

struct RunRecording::ParseResult {
    std::optional<RunRecording> recording;
    std::string error;
};
