// The friend list reply ("friend/list", and the friend block of a run's result): the server's timestamp on
// the first line, then records of twelve lines each, one after another. A shorter remainder at the end is
// not a record and is ignored.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/friends/friend_info.h"

namespace TarnCore::Friend {

struct FriendListText {
    // A list with more records than this is refused whole (the server sends a few hundred at most).
    static constexpr std::size_t kMaxRecords = 1000;

    int timestamp = 0;
    std::vector<FriendInfo> records;  // in the reply's order, indices 0, 1, 2…

    // The list of a reply, or none with the reason in `reason`: the first line is not a whole number, a
    // record is malformed (FriendInfo::Parse), or there are more than kMaxRecords records.
    static std::optional<FriendListText> Parse(std::string_view text, std::string* reason = nullptr);
    // The reply text of a list (records in their twelve-line form).
    std::string Format() const;
};

}  // namespace TarnCore::Friend
