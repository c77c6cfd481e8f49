// The game without a window: the standard world on null backends, stepped at the fixed logic step as fast as
// it can go. It opens the game scene, starts the run one second into the title (as the start sequence
// would), feeds scripted, recorded or bot touches, and stops at a frame limit or once the run's result is in.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/floebolt/scripted_start.h"
#include "engine/ads/local_ad_settings.h"
#include "engine/input/input_script.h"
#include "game/run/run_recording.h"
#include "game/run/run_summary.h"

namespace engine {
class AudioBackend;
class LocalAdNetwork;
class World;
}

struct HeadlessOptions {
    // Plays a recording: its seed, touches, start, screen, theme, character and focus losses.
    void Replay(const RunRecording& recording);

    std::uint64_t seed = 1;
    std::string dataFolder;     // empty: the platform's default
    std::string contentFolder;  // empty: found beside the executable or in the source tree
    std::optional<long long> frameLimit;       // none: until the run ends (at most an hour of frames)
    std::optional<engine::InputScript> script; // scripted touches
    bool autoplay = false;
    bool record = false;
    std::optional<engine::LocalAdSettings> ads;  // the local ad network's behaviour; none: no ad network
    // What a replayed recording says the run was played with: the frame it began in, the screen its touches
    // were read on, the stage theme and the character (none: the defaults and the stored choice).
    long long startFrame = ScriptedStart::kStartFrame;
    std::optional<RunRecording::ScreenSize> screen;
    std::optional<int> theme;
    std::optional<int> character;
    std::vector<long long> pauses;  // frames (from the scene's load) after which the game loses the focus
    bool network = true;  // false: no HTTP client, every request fails at once (the replay program)
};

class HeadlessGame {
public:
    static constexpr long long kStartFrame = ScriptedStart::kStartFrame;
    static constexpr long long kLongestRun = 60 * 60 * 60;   // frames run when no limit is given
    static constexpr long long kResultGuard = 60 * 60;       // frames FinishRun waits for the result

    explicit HeadlessGame(HeadlessOptions options);
    ~HeadlessGame();

    // Plays the game until the limit or the end of the run; returns the summary.
    RunSummary Run();
    // After a run: "Next" on the result, the game scene loads again and its run starts as the first one did,
    // played until `frames` more frames have passed or its result is in.
    RunSummary RunAgain(long long frames);
    // A run the frame limit cut short ends as any run does: stored, uploaded, its result shown. Steps until
    // the result is in (at most a minute of frames); false when no run had started or no result came.
    bool FinishRun();
    // Opens the game scene; then each Step runs one frame (starting the run at the start frame). The reason
    // when the recording's theme or character is not in the content.
    std::optional<std::string> Open();
    void Step();

    engine::World& world() { return *world_; }
    // The local ad network (null without HeadlessOptions::ads).
    engine::LocalAdNetwork* ads() { return ads_; }
    // The recording of the game scene's run (none before it began).
    std::optional<RunRecording> RunRecordingOf() const;
    // Its text; before the run began, the seed and the touches the game saw (when recording).
    std::string RecordingText(const RunSummary& summary) const;

private:
    HeadlessOptions options_;
    // Sounds play on a device that keeps time and mixes into nothing, so they end as they would on a phone.
    std::unique_ptr<engine::AudioBackend> audio_;
    std::unique_ptr<engine::World> world_;
    engine::LocalAdNetwork* ads_ = nullptr;
    RunSummary PlayUntil(long long frame);
    ScriptedStart start_;
};
