// The payload cipher on any text: Decode gives the empty text or a message, never a fault; Base64 reads
// back what it writes; a message enciphered in the first bytes' words decodes back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/crypto/base64.h"
#include "engine/crypto/payload_cipher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::PayloadCipherKeys keys{"Fuzz1234Abcd5678", "Fz"};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view addKey = text.substr(0, std::min<std::size_t>(size, 4));
    for (auto encoding : {engine::TextBytes::Utf8, engine::TextBytes::Ascii}) {
        const engine::PayloadCipher cipher(keys, encoding);
        (void)cipher.Decode(text, addKey);
        const std::string encoded = cipher.Encode(text, addKey);
        if (encoded.find('+') != std::string::npos) std::abort();
        const std::string decoded = cipher.Decode(encoded, addKey);
        if (encoding == engine::TextBytes::Utf8 && decoded != engine::BytesToText(
                {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, engine::TextBytes::Utf8))
            std::abort();
    }
    if (const auto bytes = engine::Base64Decode(text)) {
        const auto again = engine::Base64Decode(engine::Base64Encode(*bytes));
        if (!again || *again != *bytes) std::abort();
    }
    return 0;
}
