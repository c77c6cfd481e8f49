// One entry of the level table: how long the level lasts, how fast it runs and which pattern sets it draws.
#pragma once

#include <array>
#include <string>

namespace engine {
class Random;
}

struct LevelPattern {
    static constexpr int kSetCount = 10;  // weights beyond the tenth are ignored

    int second = 0;              // scaled seconds before the next entry takes over
    float speed = 1;             // multiple of the start speed
    bool isShowLevelUp = false;  // entering plays the speed-up effect and switches day and night
    std::string setRateString;   // comma-separated weights; the i-th is the weight of set i

    // Parsed from setRateString on first use; not authored.
    std::array<int, kSetCount> setRates{};
    int rateTotal = 0;
    bool isRateParsed = false;

    // A set index drawn with the weights: a weight of 0 is never chosen; all weights 0 gives set 1.
    int RandomSetIndex(engine::Random& random);
    int RandomSetIndex();  // with the current world's random source

    // Fills setRates and rateTotal from setRateString (done by the first RandomSetIndex). An empty part is 0;
    // a part that is not a whole number, or a negative one, is logged and counts 0.
    void ParseRates();
};
