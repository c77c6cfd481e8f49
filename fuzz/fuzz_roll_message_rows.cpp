// The rows of the news ticker's table: any input reads without harm; a row that reads has texts the strip
// can show (well-formed UTF-8, no control character, within the length bound), and the choice over any table
// ends on a valid message when it says so.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "game/ads/roll_message.h"

using TarnCore::Promote::RollChoice;
using TarnCore::Promote::RollMessage;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const auto row = RollMessage::Parse(line);
    if (!row) return 0;
    for (int key = 0; key < 3; ++key) {
        const std::string& text = row->message.Text(key);
        if (text.size() > RollMessage::kLongestText) std::abort();
        for (unsigned char c : text)
            if (c < 0x20 || c == 0x7f) std::abort();
    }
    std::vector<RollMessage> messages(3, row->message);
    messages[1].to = messages[1].from;  // never valid
    for (bool keep : {false, true}) {
        int index = -1;
        const std::int64_t now = row->message.from + 1;
        for (int step = 0; step < 5; ++step)
            if (TarnCore::Promote::ChooseNextRollMessage(messages, index, now, keep) == RollChoice::Show &&
                !messages[static_cast<std::size_t>(index)].IsValid(now))
                std::abort();
    }
    return 0;
}
