// A seedable random source (xoshiro128**): the same seed gives the same run on every machine.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed) {
        // splitmix64 spreads the seed over the state, so small seeds give unrelated streams.
        for (auto& s : state_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = static_cast<std::uint32_t>(z ^ (z >> 31));
        }
        if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
    }

    std::uint32_t NextUInt() {
        const std::uint32_t result = Rotl(state_[1] * 5, 7) * 9;
        const std::uint32_t t = state_[1] << 9;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = Rotl(state_[3], 11);
        return result;
    }

    // Uniform in [0, 1).
    float Value() { return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777216.0f); }
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<std::int64_t>((NextUInt() * span) >> 32));
    }
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * Value();
    }

private:
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t state_[4]{};
};

}  // namespace engine
