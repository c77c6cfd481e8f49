/*
 * Maps keys to script names and back through one table indexed by the Key value.
 */
#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// The order must match the enum. A missing name still compiles: it shifts the names after it and
// leaves an empty one at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "none",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "up", "down", "left", "right",
    "space", "return", "escape", "backspace", "tab",
};

// Only a is lowered, so b must already be lower case, as the table's names are.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != static_cast<unsigned char>(b[i])) return false;
    return true;
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < kNames.size() ? kNames[index] : "none";
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Skips "none", so a script cannot name it as a key.
    for (std::size_t i = 1; i < kNames.size(); ++i)
        if (SameIgnoringCase(name, kNames[i])) return static_cast<Key>(i);
    return std::nullopt;
}

}  // namespace engine
