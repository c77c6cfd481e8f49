// The two progress texts the game exchanges with the server, read strictly (a text that does not read as a
// whole is refused, so nothing of it is applied):
//   flag list text      "number,value" entries joined by ";" (themes from 0, characters from 1000, system
//                       flags from 9000; values 0 locked, 1 earned, 2 unlocked)
//   owned-item list     six page parts joined by ";", each the page's owned item numbers joined by ","
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

inline constexpr int kMaxFlagNumber = 9999;
inline constexpr int kMaxFlagValue = 2;
inline constexpr std::size_t kMaxFlagEntries = 512;
inline constexpr int kEquipPages = 6;
inline constexpr int kMaxEquipItem = 255;
inline constexpr std::size_t kMaxProgressText = 8192;  // bytes of either text

using FlagEntries = std::vector<std::pair<int, int>>;          // number, value
using OwnedItems = std::array<std::vector<int>, kEquipPages>;  // per page, ascending, no repeats

// None when the text has an entry that is not two decimal numbers in bounds, more than kMaxFlagEntries
// entries or more than kMaxProgressText bytes. The empty text is the empty list.
std::optional<FlagEntries> ParseFlagList(std::string_view text);
std::string FormatFlagList(const FlagEntries& entries);

// None unless the text has exactly six parts whose elements are item numbers 0 to kMaxEquipItem.
std::optional<OwnedItems> ParseOwnedItems(std::string_view text);
std::string FormatOwnedItems(const OwnedItems& items);

}  // namespace server
