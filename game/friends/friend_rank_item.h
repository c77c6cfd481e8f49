// One row of the result's friend ranking and of its rank-change notices: rank, name, avatar and score of
// a friend, or of the player.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "game/friends/friend_info.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace TarnCore::Friend {

class FriendRankItem : public engine::Component {
public:
    // ---- the row's parts (any may be null)
    engine::Text* rankLabel = nullptr;   // world rank with its ordinal ending
    engine::Text* nameLabel = nullptr;
    engine::Image* headImage = nullptr;
    engine::Text* scoreLabel = nullptr;  // thousands separators; the result's count-up may write it

    // A friend on the board by best score (isHighscore) or by total score.
    void Setup(const FriendInfo& info, bool isHighscore);
    // The player's row; a rank of 0 (no world rank yet) shows as none.
    void SetupMe(const std::string& name, std::uint64_t score, int rank);
    void SetFakeScore(std::string_view score);
};

}  // namespace TarnCore::Friend
