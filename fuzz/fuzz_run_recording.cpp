// Run recordings as the replay program reads them from a client's upload: anything reads or is refused
// without harm, and a recording that reads writes out as a text that reads back to the same recording.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/run/run_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const RunRecording::ParseResult parsed = RunRecording::Parse(text);
    if (!parsed.recording) {
        if (parsed.error.empty()) std::abort();
        return 0;
    }
    const RunRecording& recording = *parsed.recording;
    if (!recording.content.empty() && !RunRecording::IsContentVersion(recording.content)) std::abort();
    if (recording.start && *recording.start < 0) std::abort();
    if (recording.screen && (recording.screen->width < 1 || recording.screen->height < 1)) std::abort();
    const RunRecording::ParseResult again = RunRecording::Parse(recording.ToText());
    if (!again.recording || !(*again.recording == recording)) std::abort();
    return 0;
}
