// The pattern code: a one-line text form of a stage pattern that a designer can type and lay out at once.
//
//   number,set,count,block,block,...   block = template~obstacle-row  or  template~p~q-row (obstacle p*100+q)
//   "3,2,2,0~5-2,1~3~1-0": pattern 3 becomes set 2 with a plain block carrying obstacle code 5 and pickup
//   row 2, then hole template 1 with obstacle code 301 and no pickups.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/stage_pattern.h"

struct PatternCode {
    int patternNumber = 0;  // the pattern to overwrite
    StagePattern pattern;   // its new set index and blocks; the three lists have equal length

    // The decoded code, or nullopt with a message in error. Block fields beyond the count are ignored; fewer
    // fields than the count, a field without "-" or "~", or a part that is not a whole number of 0 or more
    // is an error.
    static std::optional<PatternCode> Parse(std::string_view code, std::string& error);
};
