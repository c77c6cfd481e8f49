// A record in the device's preference store: the record text under "Friend.Data" + index. (The text form
// itself, in friend_info.cpp, stands on nothing but the text reader, so the fuzz target can build it alone.)
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/friends/friend_info.h"

namespace TarnCore::Friend {

std::optional<FriendInfo> FriendInfo::Load(int index) {
    const engine::Prefs& prefs = engine::PlayerPrefs();
    const std::string key = DataKey(index);
    std::optional<FriendInfo> info = Parse(index, prefs.GetString(key));
    if (!info) engine::Log::Warning("friends: the stored record " + key + (prefs.HasKey(key) ? " is unreadable" : " is missing"));
    return info;
}

void FriendInfo::Save() const { engine::PlayerPrefs().SetString(DataKey(index), ToText()); }

}  // namespace TarnCore::Friend
