/*
 * Converts between the exchange text and the item lists of the pages. Parse drops what it cannot
 * read, while Format writes the pages as they stand, without sorting or checking ranges.
 */
#include "game/progression/owned_item_list_text.h"

#include <charconv>

#include "engine/strings/text_fields.h"
#include "game/online/server_reply.h"

namespace OwnedItemListText {

Pages Parse(std::string_view text) {
    Pages pages;
    const std::vector<std::string_view> parts = engine::Split(text, ';');
    if (parts.size() < 2) return pages;
    for (std::size_t page = 0; page < parts.size() && page < pages.size(); ++page) {
        for (std::string_view element : engine::Split(parts[page], ',')) {
            int item = 0;
            const auto [end, error] = std::from_chars(element.data(), element.data() + element.size(), item);
            // Only the bad element is lost: "1,x,300,4" gives 1 and 4.
            if (element.empty() || error != std::errc() || end != element.data() + element.size()) continue;
            if (item < 0 || item > kMaxItem) continue;
            pages[page].push_back(item);
        }
    }
    return pages;
}

std::string Format(const Pages& pages) {
    std::string text;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // Empty pages keep their separators, so positions survive: 1 and 4 on page 0 and 2 on page
        // 2 give "1,4;;2;;;".
        if (page > 0) text.push_back(';');
        for (std::size_t i = 0; i < pages[page].size(); ++i) {
            if (i > 0) text.push_back(',');
            text += std::to_string(pages[page][i]);
        }
    }
    return text;
}

}  // namespace OwnedItemListText
