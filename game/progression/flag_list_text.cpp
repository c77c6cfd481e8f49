/*
 * Converts flag lists to text and back. Parse reads what Format writes: the shortest entry, such
 * as "1,5", has just the three characters Parse asks for.
 */
#include "game/progression/flag_list_text.h"

#include <algorithm>
#include <charconv>

namespace FlagListText {
namespace {

// The number must fill the whole text, so "12x" and an empty text fail; a leading minus is
// accepted.
bool ParseInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::vector<Entry> Parse(std::string_view text) {
    std::vector<Entry> entries;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        // In "1,5;x,3;7" the first entry is kept, "x,3" is skipped and "7" ends the walk.
        if (entry.size() < 3) break;
        const std::size_t comma = entry.find(',');
        Entry parsed;
        if (comma != std::string_view::npos && ParseInt(entry.substr(0, comma), parsed.first) &&
            ParseInt(entry.substr(comma + 1), parsed.second))
            entries.push_back(parsed);
        // After the last entry this is one past the text's size, which ends the loop.
        start = end + 1;
    }
    return entries;
}

std::string Format(const std::vector<Entry>& entries) {
    std::string text;
    for (const auto& [number, value] : entries) {
        if (!text.empty()) text.push_back(';');
        text += std::to_string(number) + "," + std::to_string(value);
    }
    return text;
}

}  // namespace FlagListText
