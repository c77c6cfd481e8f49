// One row of the friends screen's lists: shows a record (name, code, comment, send and expiry dates, the
// expired look) and forwards the row's buttons to the friends screen.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/friends/friend_info.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace TarnCore::Friend {

class FriendItem : public engine::Component {
public:
    FriendItemType type = FriendItemType::List;  // set by the screen after Setup
    // ---- the row template's parts (any may be null)
    engine::Image* headImage = nullptr;  // the avatar (a built-in picture, or a photo's run-time texture)
    engine::Text* nameLabel = nullptr;
    engine::Text* fcLabel = nullptr;
    engine::Text* commentLabel = nullptr;
    engine::GameObject* selectImage = nullptr;  // the highlight; its active state is the selection
    engine::Text* sendLabel = nullptr;
    engine::Text* expireLabel = nullptr;
    engine::Image* bgImage = nullptr;
    engine::Color expireColor = engine::Color::Hex(0xd9dde3);
    engine::Color expireTextColor = engine::Color::Hex(0x8a94a3);

    std::string playerID;
    // The record shown; a copy, since the list it came from is replaced by every list reply.
    FriendInfo parent;

    void Setup(const FriendInfo& info);
    void Confirm();  // accept the row's request
    void Reject();
    void Remove();
    void Pressed();  // toggles the selection
    void SetSelect(bool value);
    bool isSelected() const;

    // "yyyy/MM/dd" of a Unix time in the device's time zone.
    static std::string TimeString(std::int64_t timestamp);
    // The friend's avatar into a picture, through the profile screen (which fetches and caches photos).
    static void ApplyAvatar(engine::Image* target, const FriendInfo& info);
};

}  // namespace TarnCore::Friend
