// The owned-item list text of the equipment exchange: six page parts joined by ";", page 0 first, each the
// page's owned item numbers in ascending order joined by ",".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace OwnedItemListText {

inline constexpr int kPages = 6;
// Item numbers beyond this are not read: a page's ownership bits grow with the largest number, and a number
// from outside must not grow them without bound.
inline constexpr int kMaxItem = 255;

using Pages = std::array<std::vector<int>, kPages>;

// The items of each page in text order. A text with fewer than two parts gives nothing; elements that are not
// item numbers 0 to kMaxItem are skipped; parts beyond the sixth are ignored.
Pages Parse(std::string_view text);
std::string Format(const Pages& pages);

}  // namespace OwnedItemListText
