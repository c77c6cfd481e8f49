// The flag list text the device stores and the server exchanges: entries "number,value" joined by ";",
// nothing after the last.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace FlagListText {

using Entry = std::pair<int, int>;  // flag number, value

// The entries in text order. The walk ends at the first entry shorter than 3 characters (an empty entry
// included), so a truncated text gives the entries before the damage; an entry that is not two decimal
// integers joined by "," is skipped.
std::vector<Entry> Parse(std::string_view text);
std::string Format(const std::vector<Entry>& entries);

}  // namespace FlagListText
