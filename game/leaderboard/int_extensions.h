// Ranks as the screens show them: the number with its English ordinal suffix (1st, 12th, 22nd, 111th).
#pragma once

#include <string>

namespace IntExtensions {

// "th" after an ending of 11, 12 or 13; else "st", "nd", "rd" after 1, 2, 3; "th" after anything else.
std::string ToStringWithSuffix(int num);

}  // namespace IntExtensions
