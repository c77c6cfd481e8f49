#include "game/leaderboard/int_extensions.h"

namespace IntExtensions {

std::string ToStringWithSuffix(int num) {
    std::string text = std::to_string(num);
    const auto endsWith = [&text](std::string_view ending) {
        return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    };
    if (endsWith("11") || endsWith("12") || endsWith("13")) return text + "th";
    if (endsWith("1")) return text + "st";
    if (endsWith("2")) return text + "nd";
    if (endsWith("3")) return text + "rd";
    return text + "th";
}

}  // namespace IntExtensions
