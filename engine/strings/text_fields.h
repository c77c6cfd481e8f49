// Reading the plain text fields of the game's formats (server replies, tables, records, scripts): one
// splitter and one whole-number reader for the client, the tools and the server alike. Header only, so the
// server can share it without the rest of the engine.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine {

// The pieces between separators: n separators give n + 1 pieces (empty ones included); an empty text gives
// one empty piece.
inline std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// The whole text as a number of type T, or none: no spaces, no '+', nothing after the digits, in range
// (and no '-' for an unsigned type). Callers that allow more (spaces, a '+') trim first.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// A name that stays one file in one folder, on the client and the server alike: 1 to `longest` letters,
// digits, ".", "_" or "-", not beginning with "." (so never "." or ".." and never hidden).
inline bool IsPlainFileName(std::string_view name, std::size_t longest) {
    if (name.empty() || name.size() > longest || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace engine
