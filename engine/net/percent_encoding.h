// RFC 3986 percent-encoding of URL query components.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Keeps the unreserved characters (letters, digits, "-", ".", "_", "~") and writes every other byte of the
// UTF-8 text as "%XX" with upper-case hex digits, so the value reaches the server as one unchanged value.
std::string PercentEncode(std::string_view value);

// The reverse; with `plusIsBlank` a "+" reads as a blank (form bodies). None for a broken "%" escape.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank = false);

}  // namespace engine
