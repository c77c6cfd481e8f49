// The payload cipher shared by the game and its server: AES-256-CBC under a key derived from a shared
// passphrase and a per-use additional key, a shared marker in front of the plain text, and Base64 whose
// "+" travels as "-".
//
//   key = SHA-256(passphrase + addKey), iv = 16 zero bytes, plain = marker + message
//   Encode -> Base64 with "-" for "+";  Decode accepts "-" or "+" and gives "" on any failure.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/sha256.h"
#include "engine/crypto/text_bytes.h"

namespace engine {

// The values both sides must share; they come from settings, never from code.
struct PayloadCipherKeys {
    std::string passphrase;  // 16 ASCII letters and digits
    std::string marker;      // two ASCII characters
};

class PayloadCipher {
public:
    // Keeps a reference to `keys`, which must outlive the cipher (make one per use from the settings).
    PayloadCipher(const PayloadCipherKeys& keys, TextBytes encoding) : keys_(keys), encoding_(encoding) {}

    // Never fails; the result holds no "+".
    std::string Encode(std::string_view message, std::string_view addKey) const;
    // The message, or the empty text for malformed, truncated or foreign input and for a wrong addKey.
    std::string Decode(std::string_view message, std::string_view addKey) const;

    // Raw steps: standard Base64 of the enciphered text bytes, and back. Only the first 32 bytes of `key`
    // and 16 of `iv` are used. DecryptString gives the empty text on any failure.
    std::string EncryptString(std::string_view plainText, std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t> iv) const;
    std::string DecryptString(std::string_view cipherText, std::span<const std::uint8_t> key,
                              std::span<const std::uint8_t> iv) const;

    // SHA-256 of the passphrase followed by addKey (remembered for the last key text on each thread).
    static Sha256Digest DeriveKey(std::string_view passphrase, std::string_view addKey);

private:
    const PayloadCipherKeys& keys_;
    TextBytes encoding_;
};

}  // namespace engine
