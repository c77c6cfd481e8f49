/*
 * Prepares the files of a run before it starts, then compares and saves its result afterwards.
 * LoadRunInput fills a RunInput from the touch script or the recording, and RunFrameLimit and
 * CheckReplay read it later, so it has to run first. CheckOutputPaths needs only the command line
 * and the screenshot path. Apart from RunFrameLimit, which returns a number, the public functions
 * return nothing on success and a message for the user on failure.
 */
#include "app/floebolt/run_files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/data_folders.h"
#include "engine/time/time.h"

namespace {

// An empty file counts as read and gives an empty text; only a file that cannot be opened returns
// false, and then `out` keeps its old value.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

// Stops at the first file that cannot be read or parsed, which can leave `input` partly filled, so
// it is usable only when no reason comes back.
std::optional<std::string> LoadRunInput(const CommandLine& line, RunInput& input) {
    input.seed = line.seed;
    std::string text;
    if (!line.inputFile.empty()) {
        if (!ReadFile(line.inputFile, text)) return "cannot read " + line.inputFile;
        auto parsed = engine::InputScript::Parse(text);
        if (!parsed) return line.inputFile + ": " + parsed.error.ToString();
        input.script = std::move(*parsed.script);
    }
    // The recording is taken after the touch script, so with both given its seed and script win: a
    // line.seed of 3 and a recording with seed 7 run with 7.
    if (!line.replayFile.empty()) {
        if (!ReadFile(line.replayFile, text)) return "cannot read " + line.replayFile;
        auto parsed = RunRecording::Parse(text);
        if (!parsed.recording) return line.replayFile + ": " + parsed.error;
        input.seed = parsed.recording->seed;
        input.script = parsed.recording->script;
        input.frames = parsed.recording->frames;
        input.end = parsed.recording->end;
        // The move comes last because the lines above still read the recording. The script is
        // copied, not moved, so the stored recording stays complete.
        input.recording = std::move(parsed.recording);
    }
    return std::nullopt;
}

namespace {

// A file the run will write: its folder exists and takes files, and the file itself, when there, is a
// writable file.
std::optional<std::string> CheckWritableFile(const std::string& option, const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code these filesystem calls do not throw; a path that cannot be examined
    // simply tests as false.
    std::error_code ec;
    const fs::path file(path);
    if (fs::is_directory(file, ec)) return option + " " + path + ": is a folder, not a file";
    // A bare name such as "run.txt" has no parent path, so the current folder is checked in its
    // place.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return option + " " + path + ": the folder " + folder.string() + " does not exist";
    if (::access(folder.c_str(), W_OK) != 0) return option + " " + path + ": the folder " + folder.string() + " is not writable";
    // A file that does not exist yet passes, since the folder was already found to take new files.
    if (fs::exists(file, ec) && ::access(file.c_str(), W_OK) != 0) return option + " " + path + ": the file is not writable";
    return std::nullopt;
}

}  // namespace

// An empty path means the option was not given and is skipped. The first failing path is reported
// and the later ones are not looked at.
std::optional<std::string> CheckOutputPaths(const CommandLine& line, const std::string& screenshotFile) {
    if (!line.recordFile.empty())
        if (auto error = CheckWritableFile("--record", line.recordFile)) return error;
    if (!screenshotFile.empty())
        if (auto error = CheckWritableFile("--screenshot", screenshotFile)) return error;
    if (!line.dataDir.empty())
        if (auto error = engine::EnsurePrivateFolder(line.dataDir)) return "--data-dir " + line.dataDir + ": " + *error;
    return std::nullopt;
}

// An empty result means that neither the command line nor a recording sets a limit.
std::optional<long long> RunFrameLimit(const CommandLine& line, const RunInput& input) {
    if (auto limit = line.FrameLimit(engine::Time::kDefaultStep)) return limit;
    return input.frames;
}

namespace {

// Values the recording lacks print as "?", for example "1800 frames ending by time with score 42
// and ? fish".
std::string Outcome(const RunRecording& r) {
    const auto number = [](const auto& value) { return value ? std::to_string(*value) : std::string("?"); };
    return number(r.frames) + " frames ending by " + (r.end.empty() ? std::string("?") : r.end) + " with score " +
           number(r.score) + " and " + number(r.fish) + " fish";
}

}  // namespace

std::optional<std::string> CheckReplay(const RunInput& input, long long frames, const std::string& end,
                                       const std::optional<RunRecording>& replayed) {
    if (input.recording && input.recording->score) {
        const RunRecording& original = *input.recording;
        if (!replayed) return std::string("the replay did not reproduce the recording: its run never began");
        // A value missing from the original is not compared, but one missing from the replay is a
        // mismatch when the original has it. The score needs no such guard, as the branch is
        // entered only when it is present.
        const bool same = (!original.frames || original.frames == replayed->frames) &&
                          (original.end.empty() || original.end == replayed->end) && original.score == replayed->score &&
                          (!original.fish || original.fish == replayed->fish);
        if (same) return std::nullopt;
        return "the replay did not reproduce the recording: it ran " + Outcome(*replayed) + ", the recording " +
               Outcome(original);
    }
    // A launch without a recording also leaves here, because both fields are still empty.
    if (!input.frames && input.end.empty()) return std::nullopt;  // an older recording: nothing to compare
    // A run that ended on an obstacle or a hole lasts until its result is in, which waits on the network:
    // only a run the frame limit ended has a length that must match.
    const bool sameLength = !input.frames || input.end != "time" || *input.frames == frames;
    const bool sameEnd = input.end.empty() || input.end == end;
    if (sameLength && sameEnd) return std::nullopt;
    return "the replay did not reproduce the recording: it ran " + std::to_string(frames) + " frames and ended by " +
           end + ", the recording " + (input.frames ? std::to_string(*input.frames) : std::string("?")) +
           " frames ending by " + (input.end.empty() ? std::string("?") : input.end);
}

// Replaces whatever the file held before.
std::optional<std::string> WriteRecording(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // covers opening, writing and flushing.
    if (!out.flush()) return "cannot write " + path;
    return std::nullopt;
}
