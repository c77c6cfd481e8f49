// The preference store's file format: versioned, length-prefixed binary entries closed by a SHA-256 checksum.
//
// Layout (integers little-endian):
//   "FBPREFS\n"  magic, 8 bytes
//   u32 version  (kPrefsFormatVersion)
//   u32 count    number of entries, in strictly increasing byte order of their keys
//   entry*       u8 type (1 int, 2 float, 3 string), u32 key length, key bytes, then the value:
//                int: i32; float: u32 IEEE-754 bits; string: u32 length and bytes
//   32 bytes     SHA-256 of every byte before it
// A torn, truncated, foreign or newer file fails to decode with a reason; nothing is guessed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PrefsValue = std::variant<int, float, std::string>;
using PrefsEntries = std::map<std::string, PrefsValue, std::less<>>;

inline constexpr std::uint32_t kPrefsFormatVersion = 1;

std::string EncodePrefs(const PrefsEntries& entries);

struct PrefsDecodeResult {
    std::optional<PrefsEntries> entries;  // empty when the bytes are not a valid store
    std::string error;                    // why, when they are not
};
PrefsDecodeResult DecodePrefs(std::string_view bytes);

}  // namespace engine
