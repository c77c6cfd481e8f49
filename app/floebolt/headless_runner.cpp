#include "app/floebolt/headless_runner.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/floebolt/game_setup.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "game/scenes/headless_game.h"
#include "game/scenes/run_recording.h"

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

int HeadlessRunner::Run() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    HeadlessOptions options;
    options.seed = line_.seed;
    options.dataFolder = line_.dataDir;
    options.frameLimit = line_.FrameLimit(engine::Time::kDefaultStep);
    options.autoplay = line_.autoplay;
    options.record = !line_.recordFile.empty();

    std::string text;
    if (!line_.inputFile.empty()) {
        if (!ReadFile(line_.inputFile, text)) {
            std::fprintf(stderr, "floebolt: cannot read %s\n", line_.inputFile.c_str());
            return 1;
        }
        auto parsed = engine::InputScript::Parse(text);
        if (!parsed) {
            std::fprintf(stderr, "floebolt: %s: %s\n", line_.inputFile.c_str(), parsed.error.ToString().c_str());
            return 1;
        }
        options.script = std::move(*parsed.script);
    }
    if (!line_.replayFile.empty()) {
        if (!ReadFile(line_.replayFile, text)) {
            std::fprintf(stderr, "floebolt: cannot read %s\n", line_.replayFile.c_str());
            return 1;
        }
        auto parsed = RunRecording::Parse(text);
        if (!parsed.recording) {
            std::fprintf(stderr, "floebolt: %s: %s\n", line_.replayFile.c_str(), parsed.error.c_str());
            return 1;
        }
        options.seed = parsed.recording->seed;
        options.script = std::move(parsed.recording->script);
    }

    HeadlessGame game(options);
    if (auto error = SetUpGame(game.world(), line_)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 2;
    }
    const RunSummary summary = game.Run();

    if (!line_.recordFile.empty()) {
        std::ofstream out(line_.recordFile, std::ios::binary | std::ios::trunc);
        out << game.RecordingText();
        if (!out.flush()) {
            std::fprintf(stderr, "floebolt: cannot write %s\n", line_.recordFile.c_str());
            return 1;
        }
    }
    std::printf("%s\n", summary.Line().c_str());
    std::fflush(stdout);
    return engine::Log::errorCount() > 0 ? 1 : 0;
}
