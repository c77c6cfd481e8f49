#include "app/floebolt/desktop_runner.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/floebolt/command_line.h"
#include "app/tables/builtin_tables.h"
#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/sdl_desktop.h"
#include "engine/core/game_object.h"
#include "engine/input/input_recorder.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/res/resource_registry.h"
#include "engine/strings/localization_service.h"
#include "game/online/game_settings.h"
#include "game/run/game_flow_manager.h"
#include "game/run/run_summary.h"
#include "game/scenes/headless_game.h"
#include "game/scenes/run_recording.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/standard_world.h"
#include "game/ui/ui_manager.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Starts the run at the headless game's start frame, right after that frame's logic, with the in-run screen
// showing; the start button is inert from then on.
class ScriptedStart : public engine::WorldService {
public:
    explicit ScriptedStart(engine::World& world) : world_(world) {}

    void EndFrame() override {
        if (started_ || world_.time().frameCount < HeadlessGame::kStartFrame || !GameFlowManager::Peek()) return;
        started_ = true;
        if (UIManager::Peek()) {
            UIManager& ui = UIManager::Instance();
            ui.starting = true;
            if (ui.titleUI) ui.titleUI->SetActive(false);
            if (ui.mainUI) ui.mainUI->SetActive(true);
        }
        GameFlowManager::Instance().StartGame();
    }

private:
    engine::World& world_;
    bool started_ = false;
};

// Takes "--name VALUE" out of the arguments; false when the option is there without a value.
bool TakeOption(std::vector<std::string>& arguments, std::string_view name, std::optional<std::string>& value) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != name) continue;
        if (i + 1 >= arguments.size()) return false;
        value = arguments[i + 1];
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        --i;
    }
    return true;
}

}  // namespace

std::string DesktopRunner::Usage() {
    return CommandLine::Usage() + "                [--locale L] [--server URL] [--config FILE]\n" + backends::sdl::DesktopUsage();
}

int DesktopRunner::Run() {
    auto desktopArguments = backends::sdl::TakeDesktopArguments(arguments_);
    if (!desktopArguments.error.empty()) {
        std::fprintf(stderr, "floebolt: %s\n%s", desktopArguments.error.c_str(), Usage().c_str());
        return 2;
    }
    backends::sdl::DesktopOptions desktopOptions = desktopArguments.options;
    std::vector<std::string> rest = std::move(desktopArguments.rest);

    // The settings' own options go to the settings; --locale to the texts.
    std::vector<std::string> settingsArguments;
    std::optional<std::string> locale;
    for (const char* option : {"--server", "--config"}) {
        std::optional<std::string> value;
        while (true) {
            value.reset();
            if (!TakeOption(rest, option, value)) {
                std::fprintf(stderr, "floebolt: %s needs a value\n", option);
                return 2;
            }
            if (!value) break;
            settingsArguments.push_back(option);
            settingsArguments.push_back(*value);
        }
    }
    if (!TakeOption(rest, "--locale", locale) || (locale && locale->empty())) {
        std::fprintf(stderr, "floebolt: --locale needs a locale (en, zh-Hans, zh-Hant)\n");
        return 2;
    }

    const CommandLineResult parsed = ParseCommandLine(rest);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "floebolt: %s\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    const CommandLine& line = parsed.line;

    StandardWorldOptions options;
    options.seed = line.seed;
    options.app.dataFolder = line.dataDir;
#ifdef FLOEBOLT_VERSION
    options.app.version = FLOEBOLT_VERSION;
#endif
    options.autoplay = line.autoplay;
    options.record = !line.recordFile.empty();
    std::string text;
    if (!line.inputFile.empty()) {
        if (!ReadFile(line.inputFile, text)) {
            std::fprintf(stderr, "floebolt: cannot read %s\n", line.inputFile.c_str());
            return 1;
        }
        auto script = engine::InputScript::Parse(text);
        if (!script) {
            std::fprintf(stderr, "floebolt: %s: %s\n", line.inputFile.c_str(), script.error.ToString().c_str());
            return 1;
        }
        options.script = std::move(*script.script);
    }
    if (!line.replayFile.empty()) {
        if (!ReadFile(line.replayFile, text)) {
            std::fprintf(stderr, "floebolt: cannot read %s\n", line.replayFile.c_str());
            return 1;
        }
        auto recording = RunRecording::Parse(text);
        if (!recording.recording) {
            std::fprintf(stderr, "floebolt: %s: %s\n", line.replayFile.c_str(), recording.error.c_str());
            return 1;
        }
        options.seed = recording.recording->seed;
        options.script = std::move(recording.recording->script);
    }
    const bool scripted = options.script || options.autoplay;
    if (auto frames = line.FrameLimit(engine::Time::kDefaultStep)) desktopOptions.logicFrameLimit = *frames;

    std::string error;
    auto desktop = backends::sdl::SdlDesktop::Open(desktopOptions, error);
    if (!desktop) {
        std::fprintf(stderr, "floebolt: %s (try --headless)\n", error.c_str());
        return 1;
    }
    options.render = &desktop->render();
    options.audio = &desktop->audio();
    std::unique_ptr<engine::World> world = CreateStandardWorld(options);
    world->AddService<engine::HttpClient>();  // the version check and every server call

    std::vector<std::string_view> settingsViews(settingsArguments.begin(), settingsArguments.end());
    if (auto settingsError = GameSettings::Instance().LoadForLaunch(engine::App().contentFolder(), settingsViews)) {
        std::fprintf(stderr, "floebolt: %s\n", settingsError->c_str());
        return 2;
    }
    engine::App().SetServerRoot(GameSettings::Instance().realServerRoot);
    RegisterBuiltinTables(world->Get<engine::ResourceRegistry>());
    if (locale) {
        if (!world->Get<engine::LocalizationService>().database().SelectLocale(*locale)) {
            std::fprintf(stderr, "floebolt: no texts for the locale %s\n", locale->c_str());
            return 2;
        }
    }

    if (scripted) {
        world->AddService<ScriptedStart>(*world);
        world->LoadSceneNow(scenes::kGame);
    } else {
        world->LoadSceneNow(scenes::kLogo);
    }
    const int code = backends::sdl::RunDesktop(*world, *desktop, desktopOptions);

    if (!line.recordFile.empty()) {
        RunRecording recording;
        recording.seed = options.seed;
        if (const auto* recorder = world->FindService<engine::InputRecorder>()) recording.script = recorder->script();
        std::ofstream out(line.recordFile, std::ios::binary | std::ios::trunc);
        out << recording.ToText();
        if (!out.flush()) {
            std::fprintf(stderr, "floebolt: cannot write %s\n", line.recordFile.c_str());
            return 1;
        }
    }
    if (scripted) {
        std::printf("%s\n", RunSummary::Collect(*world, options.seed).Line().c_str());
        std::fflush(stdout);
    }
    return code;
}
