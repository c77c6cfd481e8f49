// AES-256 in CBC mode with PKCS#7 padding (OpenSSL EVP underneath).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class AesCbc {
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kIvSize = 16;
    static constexpr std::size_t kBlockSize = 16;

    // Only the first 32 bytes of `key` and 16 of `iv` are used; none when either is shorter.
    static std::optional<std::vector<std::uint8_t>> Encrypt(std::span<const std::uint8_t> key,
                                                            std::span<const std::uint8_t> iv,
                                                            std::span<const std::uint8_t> plain);
    // None for a wrong length, a bad padding (which a wrong key gives nearly always) or a short key.
    static std::optional<std::vector<std::uint8_t>> Decrypt(std::span<const std::uint8_t> key,
                                                            std::span<const std::uint8_t> iv,
                                                            std::span<const std::uint8_t> cipher);
    // The same in place: `buffer` holds the cipher text before and the plain text after; false on failure
    // (the buffer is then unspecified).
    static bool DecryptInPlace(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               std::vector<std::uint8_t>& buffer);
};

}  // namespace engine
