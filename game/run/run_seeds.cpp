/*
 * Hands out one seed a scene; a set seed on the first scene also uses up the launch seed's turn.
 */
#include "game/run/run_seeds.h"

std::uint64_t RunSeeds::TakeNext() {
    if (next_) {
        const std::uint64_t seed = *next_;
        next_.reset();
        first_ = false;
        return seed;
    }
    if (first_) {
        first_ = false;
        return launch_;
    }
    // Drawn in its own statement to fix which draw is the high half.
    const std::uint64_t high = sequence_.NextUInt();
    return (high << 32) | sequence_.NextUInt();
}

std::optional<std::uint64_t> RunSeeds::TakeFor(engine::World& world) {
    RunSeeds* seeds = world.FindService<RunSeeds>();
    if (!seeds) return std::nullopt;
    return seeds->TakeNext();
}
