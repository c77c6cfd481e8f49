// A ghost track text: any input reads without harm; a track that reads is within its bounds, writes back to
// a text that reads the same, and interpolates anywhere without leaving them.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/run/ghost_track.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = GhostTrack::Parse(text);
    if (!parsed.track) {
        if (parsed.error.empty()) std::abort();
        return 0;
    }
    const GhostTrack& track = *parsed.track;
    if (track.samples.empty() || track.step < 1 || track.step > GhostTrack::kLongestStep) std::abort();
    if (track.EndFrame() > GhostTrack::kLongestFrames) std::abort();
    const auto again = GhostTrack::Parse(track.ToText());
    if (!again.track || again.track->ToText() != track.ToText()) std::abort();
    for (double frame : {-1.0, 0.5, static_cast<double>(track.EndFrame()) / 3, static_cast<double>(track.EndFrame()) + 1}) {
        const GhostSample at = track.At(frame);
        if (!std::isfinite(at.distance) || std::fabs(at.height) > GhostTrack::kHighest) std::abort();
    }
    return 0;
}
