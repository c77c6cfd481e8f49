// The rows of the promotion tables: any input reads without harm; a row that reads names a picture file
// that stays inside the picture folder, and a promotion's duration is a positive number within its bound.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "game/ads/promote_entry.h"

using TarnCore::Promote::CustomInterstitial;
using TarnCore::Promote::PromoteData;

namespace {

void CheckFile(const CustomInterstitial& entry) {
    if (!CustomInterstitial::IsSafeFileName(entry.imageFile) || entry.imageFile.find('/') != std::string::npos ||
        entry.imageFile == "." || entry.imageFile == ".." || entry.isReady)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto entry = CustomInterstitial::Parse(line)) CheckFile(*entry);
    if (const auto entry = PromoteData::Parse(line)) {
        CheckFile(*entry);
        if (!std::isfinite(entry->duration) || entry->duration <= 0 || entry->duration > PromoteData::kLongestDuration)
            std::abort();
        // The choice over any table ends, and on an eligible entry when it says so.
        std::vector<PromoteData> entries(3, *entry);
        entries[1].isReady = true;
        int index = -1;
        const std::int64_t now = entry->from + 1;
        if (TarnCore::Promote::ChooseNext(entries, index, now, false) &&
            !entries[static_cast<std::size_t>(index)].IsEligible(now, false))
            std::abort();
    }
    return 0;
}
