// Keeps the recording of the run of one game scene, in a window as headless: the seed the scene was built
// on, the frame the run began in, the stage theme, the character, the screen and the content version, then
// every touch and key the game reads during the run, frame by frame counted from the scene's load, and how
// the run ended. Replaying the recording on a fresh world plays the same run (RunRecording).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/run/run_recording.h"

namespace engine {
class World;
}

class RunRecorder {
public:
    static constexpr std::size_t kReservedEvents = 8192;  // a long run's touches, so recording allocates nothing

    // The game scene was built in this world frame, its random source reseeded with `seed` (none: a world
    // without run seeds, whose recording cannot be replayed alone).
    void SceneBuilt(std::optional<std::uint64_t> seed, std::int64_t frame);
    // The run begins (after the logic of the current frame): what the run depends on is noted.
    void Begin(const engine::World& world, std::string content, int theme, int character);
    // Each frame of the run: the touches and keys the game reads in it.
    void Frame(const engine::World& world);
    // The game lost the focus after the current frame's logic and paused the run.
    void FocusLost(const engine::World& world);
    // The run ended in the current frame.
    void End(const engine::World& world, std::string end, std::uint64_t score, int fish);

    bool began() const { return began_; }
    bool ended() const { return ended_; }
    bool replayable() const { return seeded_; }
    std::uint64_t seed() const { return recording_.seed; }
    std::int64_t sceneFrame() const { return sceneFrame_; }
    // The frame of the world, counted from the scene's load.
    std::int64_t SceneFrameOf(const engine::World& world) const;
    // The run's recording: as it ended, or, for a run under way, as it stands (end "time", its length so far).
    RunRecording Recording(const engine::World& world, std::uint64_t score, int fish) const;

private:
    RunRecording recording_;
    std::int64_t sceneFrame_ = 0;
    bool seeded_ = false;
    bool began_ = false;
    bool ended_ = false;
    bool firstFrame_ = true;
};
