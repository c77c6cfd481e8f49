// The replay worker's answer lines as the server reads them: anything reads or is refused without harm,
// and what reads holds only what the server may log and compare.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/replay/replay_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto answer = server::ReadReplayAnswer(line)) {
        if (answer->kind == server::ReplayAnswer::Kind::Ok) {
            if (answer->frames < 0 || answer->score < 0 || answer->fish < 0) std::abort();
            if (!server::IsContentVersion(answer->content) || answer->end.empty()) std::abort();
        } else {
            if (answer->reason.size() > server::ReplayAnswer::kMaxReason) std::abort();
            for (char c : answer->reason)
                if (c < 0x20 || c >= 0x7f) std::abort();
        }
    }
    (void)server::ReadTrackLine(line);
    return 0;
}
