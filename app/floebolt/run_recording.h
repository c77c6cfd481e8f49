// A recorded run: the seed and the touches the game saw, frame by frame, as one text file.
//
//   # floebolt run recording
//   seed 7
//   120 0 320 360 began
//   121 0 320 360 ended
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input_script.h"

struct RunRecording {
    std::uint64_t seed = 1;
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
