// Turning text into the bytes a cipher works on and back: UTF-8 as it is, or 7-bit ASCII with "?" for
// every character it cannot hold.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

enum class TextBytes { Utf8, Ascii };

// UTF-8 text to bytes: UTF-8 unchanged; ASCII with one "?" per non-ASCII character (or per invalid byte).
std::string TextToBytes(std::string_view utf8, TextBytes encoding);

// Bytes to UTF-8 text: for UTF-8, invalid sequences become U+FFFD; for ASCII, bytes above 127 become "?".
std::string BytesToText(std::span<const std::uint8_t> bytes, TextBytes encoding);

// Length of the valid UTF-8 sequence at the start of `text`, 0 when it does not start with one.
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace engine
