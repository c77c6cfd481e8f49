// Where the randomness of every run comes from. Each load of the game scene reseeds the world's random
// source with a run seed before anything of the scene is built, so a run's stage depends on its seed alone
// (and the frames it was played), never on what earlier runs of the launch drew. The first run of a launch
// takes the launch seed (--seed), later ones seeds drawn in turn from it, and a run that must be played
// on a given seed (the daily run) sets it before the scene loads.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/world.h"
#include "engine/random/random.h"

class RunSeeds : public engine::WorldService {
public:
    explicit RunSeeds(std::uint64_t launchSeed) : launch_(launchSeed), sequence_(launchSeed ^ kSequenceSalt) {}

    // The next game scene's run is played on this seed (once; later scenes go back to the sequence).
    void SetNext(std::uint64_t seed) { next_ = seed; }
    // The seed of the game scene being built: the one set, else the launch seed for the first scene, else
    // the next of the sequence.
    std::uint64_t TakeNext();
    // The run seed for a game scene of this world, or none when the world keeps no RunSeeds (a test's
    // own world: its random source then goes on as it is).
    static std::optional<std::uint64_t> TakeFor(engine::World& world);

private:
    static constexpr std::uint64_t kSequenceSalt = 0x5EED5EED5EED5EEDull;
    std::uint64_t launch_;
    engine::Random sequence_;
    std::optional<std::uint64_t> next_;
    bool first_ = true;
};
