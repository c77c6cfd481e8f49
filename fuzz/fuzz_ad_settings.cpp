// The local ad network's settings file: any input reads without harm, and settings that read are within
// their ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ads/local_ad_settings.h"

// Hands the raw bytes to the settings parser as JSON text and aborts, which the fuzzer reports as
// a crash, when a refusal or an accepted result breaks a rule.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto settings = engine::LocalAdSettings::Parse(json, error);
    if (!settings) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    using S = engine::LocalAdSettings;
    // The range test is negated as a whole so that NaN, which fails both comparisons, aborts too;
    // rate < 0 || rate > 1 would let it pass.
    for (double rate : {settings->fillRate, settings->failRate})
        if (!(rate >= 0 && rate <= 1)) std::abort();
    for (double seconds : {settings->initSeconds, settings->loadSeconds, settings->videoSeconds,
                           settings->interstitialCloseSeconds})
        if (!(seconds >= 0 && seconds <= S::kLongestSeconds)) std::abort();
    // Settings without a single creative must be refused by the parser, not returned with an empty
    // list.
    if (settings->creatives.empty() || settings->creatives.size() > S::kMostCreatives) std::abort();
    for (const auto& creative : settings->creatives)
        if (creative.title.size() > S::kLongestText || creative.line.size() > S::kLongestText ||
            creative.colour > 0xffffff)
            std::abort();
    return 0;
}
