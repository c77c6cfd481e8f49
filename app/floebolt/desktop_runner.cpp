#include "app/floebolt/desktop_runner.h"

#include <cstdio>

#include "app/floebolt/command_line.h"
#include "app/floebolt/game_setup.h"
#include "app/floebolt/run_files.h"
#include "game/run/run_recording.h"
#include "app/floebolt/scripted_start.h"
#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/sdl_desktop.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/deep_link.h"
#include "game/run/run_summary.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/standard_world.h"

namespace {

// The scripted start, at the end of each frame's logic, with the in-run screen showing.
class ScriptedStartService : public engine::WorldService {
public:
    explicit ScriptedStartService(engine::World& world) : world_(world) {}

    void EndFrame() override { start_.AfterFrame(world_); }

private:
    engine::World& world_;
    ScriptedStart start_{true};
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
    options.seed = input.seed;
    options.script = input.script;
    const bool scripted = options.script || options.autoplay;
    if (auto frames = RunFrameLimit(line, input)) desktopOptions.logicFrameLimit = *frames;
    // A screenshot after the last frame the run will have can never be taken.
    if (!desktopOptions.screenshotFile.empty() && desktopOptions.logicFrameLimit &&
        desktopOptions.screenshotAfterFrames > *desktopOptions.logicFrameLimit) {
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
    options.render = &desktop->render();
    options.audio = &desktop->audio();
    std::unique_ptr<engine::World> world = CreateStandardWorld(options);

    if (auto setupError = SetUpGame(*world, line)) {
        std::fprintf(stderr, "floebolt: %s\n", setupError->c_str());
        return 2;
    }

    if (scripted) {
        world->AddService<ScriptedStartService>(*world);
        world->LoadSceneNow(scenes::kGame);
    } else {
        world->LoadSceneNow(scenes::kLogo);
    }
    const int code = backends::sdl::RunDesktop(*world, *desktop, desktopOptions);

    const RunSummary summary = RunSummary::Collect(*world, options.seed);
    if (!line.recordFile.empty()) {
        RunRecording recording;
        recording.seed = options.seed;
        recording.frames = summary.frames;
        recording.end = summary.end;
        if (const auto* recorder = world->FindService<engine::InputRecorder>()) recording.script = recorder->script();
        if (auto error = WriteRecording(line.recordFile, recording.ToText())) {
            std::fprintf(stderr, "floebolt: %s\n", error->c_str());
            return 1;
        }
    }
    if (scripted) {
        std::printf("%s\n", summary.Line().c_str());
        std::fflush(stdout);
    }
    if (!line.FrameLimit(engine::Time::kDefaultStep) && desktopOptions.screenshotFile.empty()) {
        if (auto error = CheckReplay(input, summary.frames, summary.end)) {
            std::fprintf(stderr, "floebolt: %s\n", error->c_str());
            return 1;
        }
    }
    return code;
}
