/*
 * Plays the game without a window, one world step at a time. The constructor only builds the
 * world, which leaves the caller room to set it up before Run or Open loads the game scene. Each
 * Step advances the world and then lets the scripted start act; playing stops at a frame limit or
 * once the result is shown. The GameFlowManager is looked up afresh wherever it is needed and not
 * stored, since loading the scene again can replace it.
 */
#include "app/floebolt/headless_game.h"

#include "backends/headless/null_audio_backend.h"
#include "engine/ads/local_ad_network.h"
#include "engine/core/world.h"
#include "engine/input/input_recorder.h"
#include "engine/input/screen.h"
#include "engine/log/log.h"
#include "engine/net/http_client.h"
#include "game/run/game_flow_manager.h"
#include "game/scenes/look_choice.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/standard_world.h"

// Overwrites only what a recording knows. Folders, frame limit, autoplay, ads and network stay as
// set, so call this after filling in the seed and script, or they would replace the recording's.
void HeadlessOptions::Replay(const RunRecording& recording) {
    seed = recording.seed;
    script = recording.script;
    startFrame = recording.startFrame();
    screen = recording.screen;
    theme = recording.theme;
    character = recording.character;
    pauses = recording.pauses;
}

// `start_` reads from `options_`, not from the moved-from argument. This works because `options_`
// is declared first in the class and so is initialised first.
HeadlessGame::HeadlessGame(HeadlessOptions options) : options_(std::move(options)), start_(options_.startFrame, options_.pauses) {
    StandardWorldOptions world;
    world.seed = options_.seed;
    world.app.dataFolder = options_.dataFolder;
    world.app.contentFolder = options_.contentFolder;
    world.app.listenForLinks = false;
    world.script = options_.script;
    world.autoplay = options_.autoplay;
    world.record = options_.record;
    audio_ = std::make_unique<backends::headless::NullAudioBackend>();
    // The world holds a plain pointer to this device; `audio_` is declared before `world_`, so it
    // is destroyed after it.
    world.audio = audio_.get();
    world_ = CreateStandardWorld(world);
    // Account and board requests go out as they would on a phone (or, without a network, fail at once).
    if (options_.network) world_->AddService<engine::HttpClient>();
    if (options_.screen) {
        engine::Screen& screen = world_->Get<engine::Screen>();
        screen.width = options_.screen->width;
        screen.height = options_.screen->height;
    }
    if (options_.ads) {
        auto network = std::make_unique<engine::LocalAdNetwork>(*world_, *options_.ads);
        // The plain pointer is taken before ownership moves to the world, and is valid only as
        // long as the world keeps the service.
        ads_ = network.get();
        world_->AddService<engine::AdNetwork>(std::unique_ptr<engine::AdNetwork>(std::move(network)));
    }
}

// Defined here because the header only forward-declares the engine types, and their unique_ptr
// members need the full types to delete them.
HeadlessGame::~HeadlessGame() = default;

std::optional<std::string> HeadlessGame::Open() {
    if (auto error = StoreLookChoice(*world_, options_.theme, options_.character)) return error;
    world_->LoadSceneNow(scenes::kGame);
    return std::nullopt;
}

void HeadlessGame::Step() {
    world_->Step();
    start_.AfterFrame(*world_);
}

RunSummary HeadlessGame::Run() {
    // A failure is logged and play goes on to PlayUntil; HeadlessRunner turns logged errors into
    // exit code 1.
    if (auto error = Open()) engine::Log::Error(*error);
    return PlayUntil(options_.frameLimit.value_or(kLongestRun));
}

RunSummary HeadlessGame::RunAgain(long long frames) {
    world_->LoadSceneNow(scenes::kGame);
    // PlayUntil takes an absolute frame count, so the frames already played are added: at frame
    // 500, 300 more gives a limit of 800.
    return PlayUntil(world_->time().frameCount + frames);
}

RunSummary HeadlessGame::PlayUntil(long long limit) {
    // The limit is tested before a step and the result after it, so a limit already reached runs
    // no frame at all.
    while (world_->time().frameCount < limit) {
        Step();
        const auto* flow = world_->FindObjectOfType<GameFlowManager>(true);
        if (!flow || flow->isResultShown()) break;
    }
    const auto* flow = world_->FindObjectOfType<GameFlowManager>(true);
    const std::uint64_t seed = flow && flow->recorder().replayable() ? flow->recorder().seed() : options_.seed;
    return RunSummary::Collect(*world_, seed);
}

// A run still playing is stopped and its result prepared; one that has already ended only needs
// the wait. The wait is at most 3600 steps and ends early once the result shows.
bool HeadlessGame::FinishRun() {
    GameFlowManager* flow = world_->FindObjectOfType<GameFlowManager>(true);
    if (!flow) return false;
    if (flow->isPlaying) {
        flow->Stop();
        flow->PrepareResult();
    } else if (flow->isActive) {
        return false;  // still the title: no run to end
    }
    auto* http = world_->FindService<engine::HttpClient>();
    for (long long i = 0; i < kResultGuard && !flow->isResultShown(); ++i) {
        // Steps pass far faster than real time, so without this wait all of them could be used up
        // before a reply arrives.
        if (http && http->inFlight() > 0) http->WaitForActivity(5);  // the upload is real: give it the wall clock
        world_->Step();
    }
    return flow->isResultShown();
}

std::optional<RunRecording> HeadlessGame::RunRecordingOf() const {
    const auto* flow = world_->FindObjectOfType<GameFlowManager>(true);
    if (!flow || !flow->hasRunRecording()) return std::nullopt;
    return flow->runRecording();
}

std::string HeadlessGame::RecordingText(const RunSummary& summary) const {
    // The run's own recording comes first; the text built below serves only when the flow has
    // none.
    if (auto kept = RunRecordingOf()) return kept->ToText();
    RunRecording recording;
    recording.seed = options_.seed;
    recording.frames = summary.frames;
    recording.end = summary.end;
    if (const auto* recorder = world_->FindService<engine::InputRecorder>()) recording.script = recorder->script();
    return recording.ToText();
}
