#include "game/friends/friend_milestone.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"
#include "game/friends/profile_ui.h"

namespace TarnCore::Friend {

void FriendMilestone::Setup(const FriendInfo& info) {
    if (headImage && ProfileUI::Peek()) ProfileUI::Instance().ApplyAvatar(*headImage, info);
    for (std::size_t i = 0; i < rankFlag.size(); ++i) {
        const bool shown = static_cast<int>(i) == info.friendRank;
        engine::SetActive(rankFlag[i], shown);
        if (i < rankImage.size()) engine::SetActive(rankImage[i], shown);
    }
    // The picture of a friend without display rank: the one after the ranks'.
    for (std::size_t i = rankFlag.size(); i < rankImage.size(); ++i) engine::SetActive(rankImage[i], info.friendRank == -1);
}

}  // namespace TarnCore::Friend
