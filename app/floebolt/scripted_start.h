// The start of a scripted, recorded or bot launch, in a window and headless alike: the run starts a given
// number of frames into the title (one second unless a recording says otherwise), right after that frame's
// logic, as the start button's sequence starts it, so a run recorded in a window plays back frame for frame
// headless and the other way round. Each load of the game scene gets its own start.
#pragma once

#include "game/run/run_recording.h"

namespace engine {
class World;
}

class ScriptedStart {
public:
    static constexpr long long kStartFrame = RunRecording::kDefaultStart;  // 1 s into the title

    // The in-run screen shows as the run starts and the start button is inert from then on, as after the
    // start button's sequence.
    explicit ScriptedStart(long long startFrame = kStartFrame) : startFrame_(startFrame) {}

    // After each frame's logic: starts the run on the first frame at or past the start frame (counted from
    // the game scene's load) with the game scene up.
    void AfterFrame(const engine::World& world);
    bool started() const { return started_; }

private:
    long long startFrame_;
    int sceneLoad_ = -1;  // the scene load the start belongs to
    bool started_ = false;
};
