/*
 * Plays one game without a window, from a parsed command line to the exit code. Content, input and
 * output paths are checked before the game is built, and its world is set up before it runs. The
 * recording, the summary line and the replay check then follow in that order.
 */
#include "app/floebolt/headless_runner.h"

#include <cstdio>

#include "app/floebolt/game_setup.h"
#include "app/floebolt/headless_game.h"
#include "app/floebolt/run_files.h"
#include "engine/log/log.h"
#include "engine/time/time.h"


int HeadlessRunner::Run() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    HeadlessOptions options;
    options.seed = line_.seed;
    options.dataFolder = line_.dataDir;
    std::filesystem::path content;
    if (auto error = LocateContent(line_, content)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 2;
    }
    options.contentFolder = content.string();
    options.autoplay = line_.autoplay;
    options.record = !line_.recordFile.empty();

    RunInput input;
    if (auto error = LoadRunInput(line_, input)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 1;
    }
    if (auto error = CheckOutputPaths(line_)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 2;
    }
    options.seed = input.seed;
    options.frameLimit = RunFrameLimit(line_, input);
    options.script = input.script;
    // Goes last among the options, so that the recording's seed and touches replace those set
    // above.
    if (input.recording) options.Replay(*input.recording);

    HeadlessGame game(options);
    if (auto error = SetUpGame(game.world(), line_)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 2;
    }
    RunSummary summary = game.Run();

    if (!line_.recordFile.empty()) {
        // Written before FinishRun below, which steps the world further; the file therefore holds
        // the run as it stood at the limit.
        if (auto error = WriteRecording(line_.recordFile, game.RecordingText(summary))) {
            std::fprintf(stderr, "floebolt: %s\n", error->c_str());
            return 1;
        }
    }
    // A run cut short by the frame limit still ends as a run: stored and uploaded like any other.
    if (summary.end == "time" && game.FinishRun())
        summary.upload = RunSummary::Collect(game.world(), summary.seed).upload;
    // Only the upload was copied from the later summary, so this line still gives the frames and
    // end of the run as the limit cut it.
    std::printf("%s\n", summary.Line().c_str());
    std::fflush(stdout);
    if (!line_.FrameLimit(engine::Time::kDefaultStep)) {
        if (auto error = CheckReplay(input, summary.frames, summary.end, game.RunRecordingOf())) {
            std::fprintf(stderr, "floebolt: %s\n", error->c_str());
            return 1;
        }
    }
    // An error logged along the way gives code 1 even though the run itself came to its end.
    return engine::Log::errorCount() > 0 ? 1 : 0;
}
