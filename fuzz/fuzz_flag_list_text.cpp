// The device's flag list text: any input reads without harm, and what it reads formats back to a text that
// reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/progression/flag_list_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entries = FlagListText::Parse(text);
    if (entries.size() > size / 4 + 1) std::abort();
    if (FlagListText::Parse(FlagListText::Format(entries)) != entries) std::abort();
    return 0;
}
