#include "app/floebolt/headless_runner.h"

#include <cstdio>

#include "app/floebolt/game_setup.h"
#include "app/floebolt/headless_game.h"
#include "app/floebolt/run_files.h"
#include "app/floebolt/run_recording.h"
#include "engine/log/log.h"
#include "engine/time/time.h"


int HeadlessRunner::Run() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    HeadlessOptions options;
    options.seed = line_.seed;
    options.dataFolder = line_.dataDir;
    options.frameLimit = line_.FrameLimit(engine::Time::kDefaultStep);
    options.autoplay = line_.autoplay;
    options.record = !line_.recordFile.empty();

    RunInput input;
    if (auto error = LoadRunInput(line_, input)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 1;
    }
    options.seed = input.seed;
    options.script = std::move(input.script);

    HeadlessGame game(options);
    if (auto error = SetUpGame(game.world(), line_)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 2;
    }
    const RunSummary summary = game.Run();

    if (!line_.recordFile.empty()) {
        if (auto error = WriteRecording(line_.recordFile, game.RecordingText())) {
            std::fprintf(stderr, "floebolt: %s\n", error->c_str());
            return 1;
        }
    }
    std::printf("%s\n", summary.Line().c_str());
    std::fflush(stdout);
    return engine::Log::errorCount() > 0 ? 1 : 0;
}
