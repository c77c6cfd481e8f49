// Ranks as the screens show them: the number with its English ordinal suffix (1st, 12th, 22nd, 111th).
#pragma once

#include <string>

namespace IntExtensions {

// "th" after an ending of 11, 12 or 13; else "st", "nd", "rd" after 1, 2, 3; "th" after anything else.
std::string ToStringWithSuffix(int num);

// A rank as every screen shows it, from the selected locale's texts: "Rank 1st", "Rank 2nd", "Rank 3rd" or
// "Rank Nth" (the English ending decides which) with {rank} for the number, and "Rank None" for a player
// without a world rank (0 or less, or 99999999 and above). English when no texts are loaded.
std::string RankText(int rank);

}  // namespace IntExtensions
