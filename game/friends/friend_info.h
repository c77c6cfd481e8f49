// One relation with another player of the game server: an accepted friend, a request the player sent, or
// a request the player received. Its twelve-line text is both what the server sends in a friend list and
// what the device stores under "Friend.Data" + index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TarnCore::Friend {

// Which list of the friends screen a record belongs to.
enum class FriendItemType : std::int32_t {
    List = 0,     // accepted friend
    Wait = 1,     // request the player sent
    Request = 2,  // request the player received
};

struct FriendInfo {
    static constexpr std::int64_t ExpireTime = 604800;  // a pending request lasts 7 days
    static constexpr int kNoRank = 99999999;
    static constexpr std::string_view kDataKey = "Friend.Data";
    static constexpr int kReceivedOffset = 110;  // status code of a record the other player started
    static constexpr int kLineCount = 12;

    int index = 0;              // position in the stored list; the suffix of its preference key
    std::string playerIdx;      // the other player's id: the record's identity, sent as "target"
    std::string name;
    bool isFromMe = false;      // the player sent the request
    int status = 0;             // 1 accepted, 0 pending; other values are kept but listed nowhere
    std::string nickname;       // the player's private name for the friend; empty when none
    std::uint64_t highscore = 0;
    std::uint64_t totalscore = 0;
    int highRank = kNoRank;
    int totalRank = kNoRank;
    int avatar = 0;             // >= 0 a built-in picture; < 0 the version of an own photo
    std::string fc;             // the friend's friend code
    std::string comment;        // the message sent with the request
    int friendRank = -1;        // display rank of the run's markers; never stored or sent
    int senddate = 0;           // when the request was (last) sent, Unix seconds

    FriendInfo() = default;
    // The record stored under "Friend.Data" + index; none when the entry is missing or unreadable (logged).
    static std::optional<FriendInfo> Load(int index);
    // The record of a record text, or none when the text is malformed: fewer than 7 lines, 8 or 10 lines,
    // or a number field that is not a whole number in range. Lines past 12 are ignored.
    static std::optional<FriendInfo> Parse(int index, std::string_view data);

    // Fills this record from a record text; false (and nothing changed) when the text is malformed.
    bool Setup(int index, std::string_view data);
    // The full twelve-line text (no line feed after the last line). A line feed inside a text field would
    // split the record, so it is written as a blank.
    std::string ToText() const;
    // Writes ToText under "Friend.Data" + index; the caller flushes the store.
    void Save() const;

    // name, or "name (nickname)" when there is a nickname.
    std::string ShowName() const;
    // A pending request is expired once senddate + ExpireTime lies before `now`.
    bool IsExpired(std::int64_t now) const { return static_cast<std::int64_t>(senddate) + ExpireTime < now; }
    // The list of the friends screen the record stands in.
    FriendItemType ItemType() const {
        if (status == 1) return FriendItemType::List;
        return isFromMe ? FriendItemType::Wait : FriendItemType::Request;
    }
    bool isReceivedRequest() const { return status == 0 && !isFromMe; }

    static std::string DataKey(int index) { return std::string(kDataKey) + std::to_string(index); }
};

}  // namespace TarnCore::Friend
