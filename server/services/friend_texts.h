// The friend routes' texts: what players send (a friend code, a player number, a comment, a nickname) read
// into their checked form, and the friend record and list texts the game reads back.
//
// Record: twelve lines joined by "\n": the other player's number, the status code (0 or 1 for the
// player's own request, pending or accepted; 110 or 111 for the other player's), name, nickname, best
// score, total score, comment, best and total world rank, avatar, friend code, time sent. List: the
// server's time, then the records, each line after a "\n".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/friend_records.h"

namespace server {

class FriendTexts {
public:
    static constexpr int kMaxCommentLength = 40;   // characters
    static constexpr int kMaxNicknameLength = 16;

    // A friend code as players type it: spaces around it dropped, letters in any case. None when it
    // cannot be a code (the code alphabet, 4 to 16 characters).
    static std::optional<std::string> ReadFriendCode(std::string_view text);
    // A player number: decimal digits, 1 or more, within 63 bits.
    static std::optional<std::int64_t> ReadPlayerNumber(std::string_view text);
    static std::optional<std::string> ReadComment(std::string_view text);
    static std::optional<std::string> ReadNickname(std::string_view text);

    static std::string RecordText(const FriendRelation& relation);
    static std::string ListText(std::int64_t now, const std::vector<FriendRelation>& relations);
};

}  // namespace server
