/*
 * Turns one table line into a record by reading five integers that each end at a comma and taking
 * the remainder as the link; a field that does not hold gives no record at all.
 */
#include "game/progression/item_release_info.h"

#include <array>
#include <charconv>

namespace {

// from_chars accepts no leading space or plus sign and the end check refuses trailing characters,
// so "12 " and "+3" do not read.
bool ParseInt(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<ItemReleaseInfo> ItemReleaseInfo::FromLine(std::string_view line) {
    std::array<int, 5> numbers{};
    std::size_t start = 0;
    for (int& number : numbers) {
        const std::size_t comma = line.find(',', start);
        // A line that stops after the fifth number is refused, while one that ends in that
        // number's comma gives an empty link.
        if (comma == std::string_view::npos || !ParseInt(line.substr(start, comma - start), number)) return std::nullopt;
        start = comma + 1;
    }
    const auto [index, released, year, month, kind] = numbers;
    if (month < 1 || month > 12 || (kind != 0 && kind != 1)) return std::nullopt;
    ItemReleaseInfo info;
    info.index = index;
    info.isReleased = released > 0;
    info.releaseYear = year;
    info.releaseMonth = month;
    info.itemType = static_cast<ReleaseItemType>(kind);
    info.link = std::string(line.substr(start));
    return info;
}
