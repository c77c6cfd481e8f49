// One record of the item release table: an unlockable theme or character, whether it is out yet, its
// release month, and a link the reward list opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class ReleaseItemType { Theme = 0, Character = 1 };

struct ItemReleaseInfo {
    int index = 0;  // the item's flag number
    bool isReleased = false;
    int releaseYear = 0;
    int releaseMonth = 0;  // 1 to 12
    ReleaseItemType itemType = ReleaseItemType::Theme;
    std::string link;

    // A line of the "ReleaseItem" table: flag, released (> 0 means out), year, month, kind (0 or 1), link.
    // None when a field is missing or does not read; the link is the rest of the line, commas and all.
    static std::optional<ItemReleaseInfo> FromLine(std::string_view line);
};
