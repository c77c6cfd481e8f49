// Percent-encoding: any text decodes or is refused; encoding then decoding gives the value back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/net/percent_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)engine::PercentDecode(text, true);
    const std::string encoded = engine::PercentEncode(text);
    for (char c : encoded)
        if (c == '&' || c == '=' || c == '#' || c == '+' || c == ' ' || static_cast<unsigned char>(c) >= 0x80) std::abort();
    const auto decoded = engine::PercentDecode(encoded);
    if (!decoded || *decoded != text) std::abort();
    return 0;
}
