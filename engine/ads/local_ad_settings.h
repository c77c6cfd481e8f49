// How the desktop's local ad network behaves: how long it takes to start and to load, how often a load is
// filled or fails, how long a video runs and when an interstitial may be closed, the seed of its dice and
// the house ads it shows. Read from a JSON object (content/ads.json; --ads FILE for another).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LocalAdCreative {
    std::string title;             // the large line
    std::string line;              // the small line under it
    std::uint32_t colour = 0x2f6fb5;  // 0xRRGGBB of the ad's background
};

struct LocalAdSettings {
    static constexpr double kLongestSeconds = 600;
    static constexpr std::size_t kMostCreatives = 32;
    static constexpr std::size_t kLongestText = 80;
    static constexpr std::size_t kLargestFile = 64 * 1024;

    std::uint64_t seed = 1;                 // the same seed gives the same fills and failures
    double initSeconds = 0.5;               // start -> ready
    double loadSeconds = 1.0;               // load -> loaded or failed
    double fillRate = 1.0;                  // chance a load that reached the network is filled
    double failRate = 0.0;                  // chance a load fails before that ("Network error")
    double videoSeconds = 15.0;             // a rewarded video's length: the reward comes at its end
    double interstitialCloseSeconds = 5.0;  // an interstitial's close control appears after this
    std::vector<LocalAdCreative> creatives{{"Tobble's Fish Shop", "Fresh fish every morning", 0x2f6fb5}};

    // The settings in `json` laid over the defaults; on error none and the reason in `error`. Every key must
    // be known, numbers in range (rates 0 to 1, seconds 0 to kLongestSeconds), texts at most kLongestText
    // bytes, colours "#RRGGBB", at least one and at most kMostCreatives creatives.
    static std::optional<LocalAdSettings> Parse(std::string_view json, std::string& error);
    // The same from a file of at most kLargestFile bytes.
    static std::optional<LocalAdSettings> Load(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
