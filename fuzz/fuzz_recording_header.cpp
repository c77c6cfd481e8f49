// A run recording's header as the server reads it before a replay: anything reads or is refused without
// harm, and a header that reads is within the numbers the caps compare.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/replay/recording_header.h"
#include "server/replay/replay_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto header = server::ReadRecordingHeader(text);
    if (!header) return 0;
    if (header->start < 0 || header->lastTouchFrame < 0) std::abort();
    if ((header->frames && *header->frames < 0) || (header->score && *header->score < 0) || (header->fish && *header->fish < 0))
        std::abort();
    if (!header->content.empty() && !server::IsContentVersion(header->content)) std::abort();
    return 0;
}
