// The start of a scripted, recorded or bot launch, in a window and headless alike: the run starts a given
// number of frames into the title (one second unless a recording says otherwise), right after that frame's
// logic, as the start button's sequence starts it, so a run recorded in a window plays back frame for frame
// headless and the other way round. Each load of the game scene gets its own start. A replayed recording's
// focus losses reach the game after the logic of the frames they came after, as a window's do.
#pragma once

#include <cstddef>
#include <vector>

#include "game/run/run_recording.h"

namespace engine {
class World;
}

class ScriptedStart {
public:
    static constexpr long long kStartFrame = RunRecording::kDefaultStart;  // 1 s into the title

    // The in-run screen shows as the run starts and the start button is inert from then on, as after the
    // start button's sequence.
    explicit ScriptedStart(long long startFrame = kStartFrame, std::vector<long long> pauses = {})
        : startFrame_(startFrame), pauses_(std::move(pauses)) {}

    // After each frame's logic: starts the run on the first frame at or past the start frame (counted from
    // the game scene's load) with the game scene up.
    void AfterFrame(engine::World& world);
    bool started() const { return started_; }

private:
    long long startFrame_;
    std::vector<long long> pauses_;  // of the first scene's run
    std::size_t nextPause_ = 0;
    int sceneLoad_ = -1;  // the scene load the start belongs to
    bool started_ = false;
};
