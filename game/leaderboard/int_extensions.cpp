/*
 * Builds a rank's text in two steps: the English ordinal first picks the localised text, then
 * serves as the fallback when there is none.
 */
#include "game/leaderboard/int_extensions.h"

#include "game/leaderboard/leaderboard_record.h"
#include "game/localisation/localization_manager_core.h"

namespace IntExtensions {

std::string ToStringWithSuffix(int num) {
    std::string text = std::to_string(num);
    const auto endsWith = [&text](std::string_view ending) {
        return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
    };
    // Tested before the single digits, otherwise 111 would end in "1" and become "111st".
    if (endsWith("11") || endsWith("12") || endsWith("13")) return text + "th";
    if (endsWith("1")) return text + "st";
    if (endsWith("2")) return text + "nd";
    if (endsWith("3")) return text + "rd";
    return text + "th";
}

std::string RankText(int rank) {
    const bool ranked = rank > 0 && rank < TarnCore::Leaderboard::LeaderboardRecord::kNoRank;
    std::string_view key = "Rank None";
    if (ranked) {
        const std::string english = ToStringWithSuffix(rank);
        // The ending alone picks the key: 22 gives "22nd", so "Rank 2nd", and {rank} later becomes
        // 22; 12 gives "12th", so "Rank Nth".
        key = english.ends_with("st") ? "Rank 1st" : english.ends_with("nd") ? "Rank 2nd" : english.ends_with("rd") ? "Rank 3rd" : "Rank Nth";
    }
    std::string text;
    if (TarnCore::Common::LocalizationManagerCore::Peek())
        text = TarnCore::Common::LocalizationManagerCore::Instance().GetStringNonAsync(key);
    // Covers both a missing manager and an empty text: 22 then shows "22nd", an unranked player
    // "-".
    if (text.empty()) return ranked ? ToStringWithSuffix(rank) : std::string("-");
    constexpr std::string_view kNumber = "{rank}";
    // Replaces the first {rank} only; a text without it is returned as it stands.
    if (const std::size_t at = text.find(kNumber); at != std::string::npos) text.replace(at, kNumber.size(), std::to_string(rank));
    return text;
}

}  // namespace IntExtensions
