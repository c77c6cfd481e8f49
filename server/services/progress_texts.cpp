/*
 * Converts both progress texts to and from their lists. The parsers share ForEachPiece for
 * splitting and Number for strict digits, and they collect into a local result that is returned
 * only if every piece was good. The formatters write the same syntax back without checking bounds.
 */
#include "server/services/progress_texts.h"

#include <algorithm>
#include <charconv>

namespace server {
namespace {

// A plain decimal number (digits only) within [0, max].
std::optional<int> Number(std::string_view text, int max) {
    // Five digits always fit an int, so the conversion below cannot fail. Signs and spaces are
    // refused, but leading zeros pass: "00007" gives 7.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > max) return std::nullopt;
    return value;
}

template <class F>
void ForEachPiece(std::string_view text, char separator, F handle) {
    // Empty pieces are handed over too: "a;;b" gives "a", "" and "b", a trailing separator adds an
    // empty piece, and an empty text gives a single empty one.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        handle(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

std::optional<FlagEntries> ParseFlagList(std::string_view text) {
    FlagEntries entries;
    // Needed before splitting, which would hand over one empty piece without a comma and so refuse
    // the text.
    if (text.empty()) return entries;
    if (text.size() > kMaxProgressText) return std::nullopt;
    // The callback cannot end the walk, so once this is false the remaining entries are passed
    // over.
    bool ok = true;
    ForEachPiece(text, ';', [&](std::string_view entry) {
        const std::size_t comma = entry.find(',');
        // Splits at the first comma; in "1,2,3" the value would be "2,3", which Number refuses.
        if (!ok || comma == std::string_view::npos) return void(ok = false);
        const auto number = Number(entry.substr(0, comma), kMaxFlagNumber);
        const auto value = Number(entry.substr(comma + 1), kMaxFlagValue);
        // Tested before adding: 512 entries pass and the next one fails. A number given twice
        // stays as two entries.
        if (!number || !value || entries.size() == kMaxFlagEntries) return void(ok = false);
        entries.emplace_back(*number, *value);
    });
    if (!ok) return std::nullopt;
    return entries;
}

std::string FormatFlagList(const FlagEntries& entries) {
    std::string text;
    for (const auto& [number, value] : entries) {
        if (!text.empty()) text.push_back(';');
        text += std::to_string(number) + "," + std::to_string(value);
    }
    return text;
}

std::optional<OwnedItems> ParseOwnedItems(std::string_view text) {
    if (text.size() > kMaxProgressText) return std::nullopt;
    OwnedItems items;
    int page = 0;
    bool ok = true;
    ForEachPiece(text, ';', [&](std::string_view part) {
        // Stops a seventh part before it can index past the array.
        if (!ok || page == kEquipPages) return void(ok = false);
        std::vector<int>& owned = items[static_cast<std::size_t>(page++)];
        // A page with nothing owned is valid, but splitting it would yield an empty element that
        // Number refuses.
        if (part.empty()) return;
        ForEachPiece(part, ',', [&](std::string_view element) {
            const auto item = Number(element, kMaxEquipItem);
            if (!item) return void(ok = false);
            owned.push_back(*item);
        });
        // unique drops only neighbouring repeats, so sorting comes first: "7,3,7" becomes 3, 7.
        std::sort(owned.begin(), owned.end());
        owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    });
    // Too few parts are caught here; the empty text counts as one part and is refused.
    if (!ok || page != kEquipPages) return std::nullopt;
    return items;
}

std::string FormatOwnedItems(const OwnedItems& items) {
    std::string text;
    for (int page = 0; page < kEquipPages; ++page) {
        if (page > 0) text.push_back(';');
        // Kept per page, because the whole text may already hold earlier pages and separators and
        // so cannot show whether this page has begun.
        bool first = true;
        for (int item : items[static_cast<std::size_t>(page)]) {
            if (!first) text.push_back(',');
            text += std::to_string(item);
            first = false;
        }
    }
    return text;
}

}  // namespace server
