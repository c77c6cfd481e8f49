/*
 * Reads threshold lines into records and orders them by score; Parse fills a local record first,
 * so a rejected line leaves the caller's untouched.
 */
#include "game/progression/reward_condition.h"

#include <algorithm>
#include <charconv>

namespace {

// Spaces and tabs around the number are dropped, then all the rest must be digits that fit T. For
// the unsigned score a minus sign does not read.
template <class T>
bool WholeNumber(std::string_view text, T& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool RewardCondition::Parse(std::string_view line, RewardCondition& out) {
    const auto comma = line.find(',');
    if (comma == std::string_view::npos) return false;
    RewardCondition read;
    if (!WholeNumber(line.substr(0, comma), read.score)) return false;
    // Everything after the first comma must be one number, so "500,3,1" is refused.
    if (!WholeNumber(line.substr(comma + 1), read.rewardValue) || read.rewardValue < 0) return false;
    out = read;
    return true;
}

void RewardCondition::SortByScore(std::vector<RewardCondition>& conditions) {
    std::stable_sort(conditions.begin(), conditions.end(),
                     [](const RewardCondition& a, const RewardCondition& b) { return a.score < b.score; });
}
