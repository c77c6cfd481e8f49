// The device's owned-item list text: any input reads without harm, item numbers stay in bounds, and what it
// reads formats back to a text that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/progression/owned_item_list_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto pages = OwnedItemListText::Parse(text);
    for (const auto& page : pages)
        for (int item : page)
            if (item < 0 || item > OwnedItemListText::kMaxItem) std::abort();
    if (OwnedItemListText::Parse(OwnedItemListText::Format(pages)) != pages) std::abort();
    return 0;
}
