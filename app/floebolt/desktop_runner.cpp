/*
 * Runs the game in a window, from the raw arguments to the exit code. The desktop options are
 * split off first and the rest goes to ParseCommandLine; content, input and output paths are then
 * checked before a window opens. The world is built on the desktop's render and audio, set up,
 * given its first scene and handed to the desktop loop. When the loop returns, the summary, the
 * recording and the replay check are all read from that same world.
 */
#include "app/floebolt/desktop_runner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

#include "app/floebolt/command_line.h"
#include "app/floebolt/game_setup.h"
#include "app/floebolt/run_files.h"
#include "game/run/game_flow_manager.h"
#include "app/floebolt/scripted_start.h"
#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/sdl_desktop.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/deep_link.h"
#include "game/run/run_summary.h"
#include "game/scenes/look_choice.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/standard_world.h"

namespace {

// The scripted start, at the end of each frame's logic, with the in-run screen showing.
class ScriptedStartService : public engine::WorldService {
public:
    ScriptedStartService(engine::World& world, ScriptedStart start) : world_(world), start_(std::move(start)) {}

    // The desktop loop drives the world here, so the start hooks in as a service;
    // HeadlessGame::Step makes the same call itself after each step.
    void EndFrame() override { start_.AfterFrame(world_); }

private:
    engine::World& world_;
    ScriptedStart start_;
};

}  // namespace

std::string DesktopRunner::Usage() { return CommandLine::Usage() + backends::sdl::DesktopUsage(); }

int DesktopRunner::Run() {
    auto desktopArguments = backends::sdl::TakeDesktopArguments(arguments_);
    if (!desktopArguments.error.empty()) {
        std::fprintf(stderr, "floebolt: %s\n%s", desktopArguments.error.c_str(), Usage().c_str());
        return 2;
    }
    backends::sdl::DesktopOptions desktopOptions = desktopArguments.options;
    // Searched in the full arguments, because `rest` goes to ParseCommandLine, which knows no
    // --window. The answer decides below whether a recording may set the window's size.
    const bool windowSizeGiven = std::find(arguments_.begin(), arguments_.end(), "--window") != arguments_.end();
    std::vector<std::string> rest = std::move(desktopArguments.rest);

    const CommandLineResult parsed = ParseCommandLine(rest);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "floebolt: %s\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    const CommandLine& line = parsed.line;

    // A friend's link while the game already runs on this data folder goes to that game.
    if (!line.link.empty()) {
        const std::filesystem::path folder = line.dataDir.empty() ? engine::DefaultDataFolder() : std::filesystem::path(line.dataDir);
        // Only a delivered link ends this launch, with code 0. In the other two cases the launch
        // goes on and the link reaches this game through `launchLink`. Asking before the content
        // is located means a hand-off does not depend on finding any.
        switch (engine::SendLinkToRunningGame(folder, line.link)) {
            case engine::LinkHandOff::Delivered:
                std::printf("floebolt: the running game opened the link\n");
                return 0;
            case engine::LinkHandOff::Failed:
                std::fprintf(stderr, "floebolt: the running game did not take the link; opening it here\n");
                break;
            case engine::LinkHandOff::NoRunningGame:
                break;
        }
    }

    StandardWorldOptions options;
    options.seed = line.seed;
    options.app.dataFolder = line.dataDir;
    options.app.launchLink = line.link;
    if (auto error = LocateContent(line, options.app.contentFolder)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 2;
    }
#ifdef FLOEBOLT_VERSION
    options.app.version = FLOEBOLT_VERSION;
#endif
    options.autoplay = line.autoplay;
    options.record = !line.recordFile.empty();
    RunInput input;
    if (auto error = LoadRunInput(line, input)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 1;
    }
    if (auto error = CheckOutputPaths(line, desktopOptions.screenshotFile)) {
        std::fprintf(stderr, "floebolt: %s\n", error->c_str());
        return 2;
    }
    // Replaces the seed taken from the command line above with the one that came with the loaded
    // input.
    options.seed = input.seed;
    // A player's launch plays a new stage; a seed, a script, the bot, a screenshot or a frame limit keep the
    // launch repeatable for tests and recordings.
    const bool repeatable = line.seedGiven || input.recording || !line.inputFile.empty() || line.autoplay ||
                            line.frames || line.seconds || !desktopOptions.screenshotFile.empty() ||
                            desktopOptions.displayFrameLimit || desktopOptions.frameStatsWarmUp;
    // Two 32-bit draws fill the 64-bit seed, the first in the upper half: draws of 1 and 2 give
    // 4294967298. This has to follow the assignment from `input.seed`, which would otherwise
    // overwrite it.
    if (!repeatable) options.seed = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    options.script = input.script;
    // A replay reads its touches on the screen they were recorded on, unless --window asks for another.
    if (input.recording && input.recording->screen && !windowSizeGiven) {
        desktopOptions.windowWidth = input.recording->screen->width;
        desktopOptions.windowHeight = input.recording->screen->height;
    }
    const bool scripted = options.script || options.autoplay;
    // Assigned only when there is a limit, so without one the value already in the desktop options
    // stays.
    if (auto frames = RunFrameLimit(line, input)) desktopOptions.logicFrameLimit = *frames;
    // A screenshot after the last frame the run will have can never be taken.
    if (!desktopOptions.screenshotFile.empty() && desktopOptions.logicFrameLimit &&
        desktopOptions.screenshotAfterFrames > *desktopOptions.logicFrameLimit) {
        // Equal counts pass: with `--frames 100`, `--after-frames 100` goes through and 101 ends
        // here.
        std::fprintf(stderr, "floebolt: --after-frames %lld is beyond the run's %lld frames; no screenshot could be taken\n",
                     static_cast<long long>(desktopOptions.screenshotAfterFrames),
                     static_cast<long long>(*desktopOptions.logicFrameLimit));
        return 2;
    }

    std::string error;
    auto desktop = backends::sdl::SdlDesktop::Open(desktopOptions, error);
    if (!desktop) {
        std::fprintf(stderr, "floebolt: %s (try --headless)\n", error.c_str());
        return 1;
    }
    // The world gets plain pointers into the desktop. `desktop` is declared before `world` and so
    // is destroyed after it, which keeps both pointers valid for the world's whole life; keep that
    // order.
    options.render = &desktop->render();
    options.audio = &desktop->audio();
    std::unique_ptr<engine::World> world = CreateStandardWorld(options);

    if (auto setupError = SetUpGame(*world, line)) {
        std::fprintf(stderr, "floebolt: %s\n", setupError->c_str());
        return 2;
    }
    if (input.recording) {
        // Comes after SetUpGame, which stores the look from --theme and --character; the other way
        // round, those options would be stored over the recording's choice.
        if (auto lookError = StoreLookChoice(*world, input.recording->theme, input.recording->character)) {
            std::fprintf(stderr, "floebolt: %s\n", lookError->c_str());
            return 1;
        }
    }

    if (scripted) {
        // A recording brings the frame its run began in and the pauses it had; a script or the bot
        // uses the default start.
        world->AddService<ScriptedStartService>(*world, input.recording ? ScriptedStart(input.recording->startFrame(), input.recording->pauses)
                                                                        : ScriptedStart());
        world->LoadSceneNow(scenes::kGame);
    } else {
        world->LoadSceneNow(scenes::kLogo);
    }
    const int code = backends::sdl::RunDesktop(*world, *desktop, desktopOptions);

    // The run of the game scene on screen when the window closed, as the game kept it.
    const auto* flow = world->FindObjectOfType<GameFlowManager>(true);
    std::optional<RunRecording> kept;
    if (flow && flow->hasRunRecording()) kept = flow->runRecording();
    // A kept recording carries its own seed, and that one goes into the summary, so the seed shown
    // belongs to the run the other values describe. Without one the launch's seed is used.
    const RunSummary summary = RunSummary::Collect(*world, kept ? kept->seed : options.seed);
    if (!line.recordFile.empty()) {
        RunRecording recording;
        if (kept) {
            recording = *kept;
        } else {
            // With no run kept, the recording is put together from the launch's seed and the
            // summary, plus the touches if an InputRecorder is in the world.
            // HeadlessGame::RecordingText falls back the same way.
            recording.seed = options.seed;
            recording.frames = summary.frames;
            recording.end = summary.end;
            if (const auto* recorder = world->FindService<engine::InputRecorder>()) recording.script = recorder->script();
        }
        if (auto error = WriteRecording(line.recordFile, recording.ToText())) {
            std::fprintf(stderr, "floebolt: %s\n", error->c_str());
            return 1;
        }
    }
    if (scripted) {
        std::printf("%s\n", summary.Line().c_str());
        // Pushes the summary out before an error below can reach stderr, so the two keep their
        // order when both streams go to one place.
        std::fflush(stdout);
    }
    // A replay is compared only when neither a limit nor a screenshot was asked for, since either
    // may end the run before the recorded one did. With `--frames 100`, a recording of 900 frames
    // could not match.
    if (!line.FrameLimit(engine::Time::kDefaultStep) && desktopOptions.screenshotFile.empty()) {
        if (auto error = CheckReplay(input, summary.frames, summary.end, kept)) {
            std::fprintf(stderr, "floebolt: %s\n", error->c_str());
            return 1;
        }
    }
    return code;
}
