// The form fields the server reads as they arrive: percent-decoded query values and the player name in its
// normal form. Anything is decoded or refused without harm; a name that passes is its own normal form, holds
// no separator and is never the default-name form.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/percent_encoding.h"
#include "server/services/name_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using server::NameRules;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string decoded = engine::PercentDecode(text, true).value_or("");
    for (const std::string_view field : {text, std::string_view(decoded)}) {
        (void)NameRules::Key(field);
        const auto normal = NameRules::Normalise(field);
        if (!normal) continue;
        if (normal->find_first_of(";,\r\n") != std::string::npos || NameRules::IsDefaultForm(*normal)) std::abort();
        if (NameRules::Normalise(*normal) != normal) std::abort();
        if (!NameRules::Key(*normal)) std::abort();
    }
    return 0;
}
