// Standard Base64 (RFC 4648, "=" padding) with a choice of the character that stands for value 62.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Encodes with "+" for value 62, or with `plusAs` in its place (the transport form uses "-").
std::string Base64Encode(std::span<const std::uint8_t> bytes, char plusAs = '+');

// Decodes standard Base64; "-" is read as "+" too, and ASCII blanks and line breaks are skipped.
// None when the text is not whole Base64 (a stray character, a wrong length or misplaced padding).
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace engine
