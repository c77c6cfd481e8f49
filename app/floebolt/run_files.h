// The files a scripted run reads and writes, shared by the window and the headless launch: the touch script
// (--input) or the recording (--replay) that gives seed and touches, and the recording written by --record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/floebolt/command_line.h"
#include "engine/input/input_script.h"

struct RunInput {
    std::uint64_t seed = 1;
    std::optional<engine::InputScript> script;
};

// The seed and the touches the command line asks for; the reason, naming the file, when one cannot be read.
std::optional<std::string> LoadRunInput(const CommandLine& line, RunInput& input);
// Writes a recording's text to the --record file; the reason when it cannot be written.
std::optional<std::string> WriteRecording(const std::string& path, const std::string& text);
