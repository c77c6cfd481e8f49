/*
 * Gathers one run into `recording_` while the game plays it, with frames counted from the scene's
 * build. SceneBuilt comes first, as the other calls subtract the frame it keeps; Begin opens the
 * recording, Frame and FocusLost add to it, and End closes it. The flags are not reset, so a
 * recorder serves a single run. Recording copies out the state without changing it.
 */
#include "game/run/run_recorder.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/screen.h"

void RunRecorder::SceneBuilt(std::optional<std::uint64_t> seed, std::int64_t frame) {
    seeded_ = seed.has_value();
    recording_.seed = seed.value_or(0);
    sceneFrame_ = frame;
}

// A scene built in world frame 300 gives 60 in world frame 360.
std::int64_t RunRecorder::SceneFrameOf(const engine::World& world) const { return world.time().frameCount - sceneFrame_; }

void RunRecorder::Begin(const engine::World& world, std::string content, int theme, int character) {
    if (began_) return;
    began_ = true;
    recording_.content = std::move(content);
    recording_.start = SceneFrameOf(world);
    recording_.theme = theme;
    recording_.character = character;
    const engine::Screen screen = engine::Screen::Of(world);
    recording_.screen = RunRecording::ScreenSize{screen.width, screen.height};
    recording_.script.Clear();
    recording_.script.Reserve(kReservedEvents);
}

void RunRecorder::Frame(const engine::World& world) {
    // In the run's last frame this has to come before End, or that frame's input is left out.
    if (!began_ || ended_) return;
    const engine::Input* input = world.FindService<engine::Input>();
    if (!input) return;
    const std::int64_t frame = SceneFrameOf(world);
    if (!firstFrame_) {
        engine::InputRecorder::AppendTouches(*input, frame, recording_.script);
        engine::InputRecorder::AppendKeys(*input, frame, recording_.script);
        return;
    }
    firstFrame_ = false;
    // A finger already down when the run began (the start tap still held) is down in the replay too: it
    // begins where it is now; one that lifts in this frame never was. The touch lock after the start keeps
    // the runner from seeing the difference.
    for (int i = 0; i < input->touchCount(); ++i) {
        const engine::Touch& t = input->GetTouch(i);
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
        engine::InputScriptEvent e;
        e.frame = frame;
        e.kind = engine::InputScriptEvent::Kind::Touch;
        e.fingerId = t.fingerId;
        e.position = t.position;
        e.phase = engine::TouchPhase::Began;
        recording_.script.Add(e);
    }
    engine::InputRecorder::AppendKeys(*input, frame, recording_.script);
}

void RunRecorder::FocusLost(const engine::World& world) {
    if (began_ && !ended_) recording_.pauses.push_back(SceneFrameOf(world));
}

void RunRecorder::End(const engine::World& world, std::string end, std::uint64_t score, int fish) {
    if (!began_ || ended_) return;
    ended_ = true;
    // A frame number, not a length: a run begun at 60 and ended at 1800 lasted 1740 frames.
    recording_.frames = SceneFrameOf(world);
    recording_.end = std::move(end);
    recording_.score = score;
    recording_.fish = fish;
}

RunRecording RunRecorder::Recording(const engine::World& world, std::uint64_t score, int fish) const {
    RunRecording recording = recording_;
    // Fills in a copy, so the recording can go on. After End the score and fish passed in are
    // ignored for those End stored.
    if (began_ && !ended_) {
        recording.frames = SceneFrameOf(world);
        recording.end = "time";
        recording.score = score;
        recording.fish = fish;
    }
    return recording;
}
