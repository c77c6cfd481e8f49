/*
 * Draws a set index at random from a comma-separated string of weights. The first draw parses the
 * string into setRates and rateTotal and later draws reuse them, so a changed setRateString has no
 * effect until ParseRates runs again.
 */
#include "game/stage/level_pattern.h"

#include <charconv>
#include <string_view>

#include "engine/core/world.h"
#include "engine/log/log.h"

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

void LevelPattern::ParseRates() {
    setRates.fill(0);
    rateTotal = 0;
    std::string_view rest = setRateString;
    for (int i = 0; i < kSetCount && !rest.empty(); ++i) {
        const auto comma = rest.find(',');
        const std::string_view part = Trim(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        // An empty part still uses up its index: in "5,,3" the 3 belongs to set 2.
        if (part.empty()) continue;
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error != std::errc{} || end != part.data() + part.size() || value < 0) {
            engine::Log::Error("level set weight \"" + std::string(part) + "\" in \"" + setRateString +
                               "\" is not a whole number of 0 or more; it counts 0");
            continue;
        }
        setRates[static_cast<std::size_t>(i)] = value;
        rateTotal += value;
    }
    // Set even when parts were rejected, so later draws do not log them again.
    isRateParsed = true;
}

int LevelPattern::RandomSetIndex(engine::Random& random) {
    if (!isRateParsed) ParseRates();
    int r = random.Range(0, rateTotal);
    for (int i = 0; i < kSetCount; ++i) {
        const int rate = setRates[static_cast<std::size_t>(i)];
        // With weights 2,0,3 and r = 3, set 0 leaves r = 1, set 1 takes nothing, and set 2 is
        // returned because 1 < 3.
        if (r < rate) return i;
        r -= rate;
    }
    return 1;
}

int LevelPattern::RandomSetIndex() { return RandomSetIndex(engine::World::Current().random()); }
