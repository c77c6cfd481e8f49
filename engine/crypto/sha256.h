// SHA-256 digests (OpenSSL EVP underneath).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view data);

}  // namespace engine
