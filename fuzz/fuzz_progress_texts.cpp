// The server's reading of the flag list and owned-item list texts: any input is read whole or refused, in
// bounds, and a text it reads formats back to one that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/services/progress_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto flags = server::ParseFlagList(text)) {
        if (flags->size() > server::kMaxFlagEntries) std::abort();
        for (const auto& [number, value] : *flags)
            if (number < 0 || number > server::kMaxFlagNumber || value < 0 || value > server::kMaxFlagValue) std::abort();
        if (server::ParseFlagList(server::FormatFlagList(*flags)) != flags) std::abort();
    }
    if (const auto items = server::ParseOwnedItems(text)) {
        for (const auto& page : *items)
            for (int item : page)
                if (item < 0 || item > server::kMaxEquipItem) std::abort();
        if (server::ParseOwnedItems(server::FormatOwnedItems(*items)) != items) std::abort();
    }
    return 0;
}
