/*
 * Fills the four optional parts of a ranking row: Setup takes them from a friend's record, SetupMe
 * from values the caller already holds. SetFakeScore overwrites just the score text, so it has to
 * come after SetupMe, which would put the real score back.
 */
#include "game/friends/friend_rank_item.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/common/number_format.h"
#include "game/friends/profile_ui.h"
#include "game/leaderboard/int_extensions.h"

namespace TarnCore::Friend {

void FriendRankItem::Setup(const FriendInfo& info, bool isHighscore) {
    // Rank and score must belong to the same board, so isHighscore picks both: highRank with
    // highscore, or totalRank with totalscore.
    if (rankLabel) rankLabel->text = IntExtensions::ToStringWithSuffix(isHighscore ? info.highRank : info.totalRank);
    if (nameLabel) nameLabel->text = info.ShowName();
    if (scoreLabel) NumberFormat::Grouped(scoreLabel->text, isHighscore ? info.highscore : info.totalscore);
    if (headImage && ProfileUI::Peek()) ProfileUI::Instance().ApplyAvatar(*headImage, info);
}

void FriendRankItem::SetupMe(const std::string& name, std::uint64_t score, int rank) {
    // The player without a world rank yet (0) reads as having none, as on the boards, not as "0th".
    if (rankLabel) rankLabel->text = rank > 0 ? IntExtensions::ToStringWithSuffix(rank) : IntExtensions::RankText(rank);
    if (nameLabel) nameLabel->text = name;
    if (scoreLabel) NumberFormat::Grouped(scoreLabel->text, score);
    if (headImage && ProfileUI::Peek()) ProfileUI::Instance().ApplyMyAvatar(*headImage);
}

void FriendRankItem::SetFakeScore(std::string_view score) {
    if (scoreLabel) scoreLabel->text = std::string(score);
}

}  // namespace TarnCore::Friend
