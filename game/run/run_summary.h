// The one-line summary of a run that the headless game prints and the tests compare.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}

struct RunSummary {
    std::uint64_t seed = 0;
    long long frames = 0;
    float distance = 0;          // stage units since StartGame
    std::uint64_t score = 0;
    int fish = 0;
    int bigFish = 0;
    int snow = 0;
    int bonusItems = 0;
    int bonusTimes = 0;
    std::string end = "none";    // "obstacle", "hole", "time" (still running when the frames ran out), "none"
    std::string upload = "none"; // "sent" (the server took the result), "failed", "none" (no result yet)
    int theme = 0;               // the stage theme and the character the run was played with
    int character = 0;

    // Reads the run of the game scene in the world (empty values when there is none).
    static RunSummary Collect(const engine::World& world, std::uint64_t seed);
    // "seed=7 frames=7200 distance=512.34 score=1234 fish=9 big_fish=1 snow=20 bonus_items=0 bonus_times=0 end=time
    // upload=none theme=0 character=1000"
    std::string Line() const;

    bool operator==(const RunSummary&) const = default;
};
