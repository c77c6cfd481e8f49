// The start of a scripted, recorded or bot launch, in a window and headless alike: the run starts one second
// into the title (as the start sequence would), right after that frame's logic, so a run recorded headless
// plays back frame for frame in a window.
#pragma once

namespace engine {
class World;
}

class ScriptedStart {
public:
    static constexpr long long kStartFrame = 60;  // the run starts 1 s into the title

    // With `showRunScreen` (a window) the in-run screen shows as the run starts and the start button is inert
    // from then on; headless there is nobody to look.
    explicit ScriptedStart(bool showRunScreen) : showRunScreen_(showRunScreen) {}

    // After each frame's logic: starts the run on the first frame at or past kStartFrame with the game scene up.
    void AfterFrame(const engine::World& world);
    bool started() const { return started_; }

private:
    bool showRunScreen_;
    bool started_ = false;
};
