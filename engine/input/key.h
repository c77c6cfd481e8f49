// Keyboard keys the game and the desktop backend know, with their names in input scripts ("space", "z").
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

enum class Key {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Up, Down, Left, Right,
    Space, Return, Escape, Backspace, Tab,
    Count  // number of keys; not a key
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// The lower-case name used in input scripts: "a".."z", "0".."9", "up", "space", "return", "escape"…
std::string_view KeyName(Key key);
// The key of a name, in any letter case; none for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine
