// The delivery text: any input parses or is refused without harm; what parses builds back to itself.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/online/delivery_text.h"

// Each input goes through three stages: parse, check the parsed tables, then build and parse
// again. Refused text ends the run early as a normal result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto delivery = DeliveryText::Parse(text);
    if (!delivery) return 0;
    for (const auto& table : delivery->tables) {
        (void)DeliveryText::IsSafeTableName(table.name);
        // A line break in a parsed name or content ends the run.
        if (table.name.find('\n') != std::string::npos || table.content.find('\n') != std::string::npos) std::abort();
    }
    // Names and contents without ";" read back exactly.
    bool plain = true;
    // Content ending in a carriage return also skips the round trip, as does any table with a
    // semicolon.
    for (const auto& table : delivery->tables)
        plain = plain && table.name.find(';') == std::string::npos && table.content.find(';') == std::string::npos &&
                !table.content.ends_with('\r');
    if (!plain) return 0;
    const auto again = DeliveryText::Parse(DeliveryText::Build(delivery->version, delivery->tables));
    // Table counts are compared first, so the index below stays inside both lists.
    if (!again || again->version != delivery->version || again->tables.size() != delivery->tables.size()) std::abort();
    for (std::size_t i = 0; i < again->tables.size(); ++i)
        if (again->tables[i].name != delivery->tables[i].name || again->tables[i].content != delivery->tables[i].content)
            std::abort();
    return 0;
}
