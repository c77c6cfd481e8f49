#include "app/floebolt/run_files.h"

#include <fstream>
#include <sstream>

#include "app/floebolt/run_recording.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

}  // namespace

std::optional<std::string> LoadRunInput(const CommandLine& line, RunInput& input) {
    input.seed = line.seed;
    std::string text;
    if (!line.inputFile.empty()) {
        if (!ReadFile(line.inputFile, text)) return "cannot read " + line.inputFile;
        auto parsed = engine::InputScript::Parse(text);
        if (!parsed) return line.inputFile + ": " + parsed.error.ToString();
        input.script = std::move(*parsed.script);
    }
    if (!line.replayFile.empty()) {
        if (!ReadFile(line.replayFile, text)) return "cannot read " + line.replayFile;
        auto parsed = RunRecording::Parse(text);
        if (!parsed.recording) return line.replayFile + ": " + parsed.error;
        input.seed = parsed.recording->seed;
        input.script = std::move(parsed.recording->script);
    }
    return std::nullopt;
}

std::optional<std::string> WriteRecording(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return "cannot write " + path;
    return std::nullopt;
}
