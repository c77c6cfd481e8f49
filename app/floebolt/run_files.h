// The files a scripted run reads and writes, shared by the window and the headless launch: the touch script
// (--input) or the recording (--replay) that gives seed and touches, and the recording written by --record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/floebolt/command_line.h"
#include "engine/input/input_script.h"
#include "game/run/run_recording.h"

struct RunInput {
    std::uint64_t seed = 1;
    std::optional<engine::InputScript> script;
    std::optional<long long> frames;  // a recording's length: the replay's frame limit unless one is given
    std::string end;                  // a recording's end, which the replay must reach too
    std::optional<RunRecording> recording;  // the --replay file as read
};

// The seed and the touches the command line asks for; the reason, naming the file, when one cannot be read.
std::optional<std::string> LoadRunInput(const CommandLine& line, RunInput& input);
// The output files and folders of the launch (--record, --data-dir and the window's --screenshot), checked
// before the run so that a long run is not lost to a typing mistake; the reason, naming the path.
std::optional<std::string> CheckOutputPaths(const CommandLine& line, const std::string& screenshotFile = {});
// The frame limit of the run: --frames or --seconds, else a replayed recording's length.
std::optional<long long> RunFrameLimit(const CommandLine& line, const RunInput& input);
// After a replay: the reason when the run did not end as the recording did, else none. A recording that
// names its score is compared with the replayed run's own recording (frames, end, score, fish); an older
// one by the summary's length and end.
std::optional<std::string> CheckReplay(const RunInput& input, long long frames, const std::string& end,
                                       const std::optional<RunRecording>& replayed);
// Writes a recording's text to the --record file; the reason when it cannot be written.
std::optional<std::string> WriteRecording(const std::string& path, const std::string& text);
