/*
 * Turns a friend list reply into records and writes a list back in the same layout. Parse splits
 * the text into lines, reads the timestamp, then hands each record's stretch of text to
 * FriendInfo::Parse. One bad record refuses the whole list, so the caller gets either a complete
 * list or none.
 */
#include "game/friends/friend_list_text.h"

#include "engine/strings/text_fields.h"

namespace TarnCore::Friend {

std::optional<FriendListText> FriendListText::Parse(std::string_view text, std::string* reason) {
    const auto refuse = [reason](std::string why) -> std::optional<FriendListText> {
        if (reason) *reason = std::move(why);
        return std::nullopt;
    };
    const std::vector<std::string_view> lines = engine::Split(text, '\n');
    FriendListText list;
    if (const std::optional<int> timestamp = engine::ParseWhole<int>(lines[0]))
        list.timestamp = *timestamp;
    else
        return refuse("the first line is not a timestamp");
    // Integer division drops the remainder: 30 lines make a timestamp, two records and five lines
    // that are ignored.
    const std::size_t count = (lines.size() - 1) / FriendInfo::kLineCount;
    if (count > kMaxRecords)
        return refuse(std::to_string(count) + " records, more than " + std::to_string(kMaxRecords));
    list.records.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        // The record's twelve lines as one piece of the reply.
        const std::string_view first = lines[1 + k * FriendInfo::kLineCount];
        const std::string_view last = lines[(k + 1) * FriendInfo::kLineCount];
        const std::size_t begin = static_cast<std::size_t>(first.data() - text.data());
        const std::size_t end = static_cast<std::size_t>(last.data() - text.data()) + last.size();
        std::optional<FriendInfo> info = FriendInfo::Parse(static_cast<int>(k), text.substr(begin, end - begin));
        if (!info) return refuse("record " + std::to_string(k + 1) + " is not well formed");
        list.records.push_back(*std::move(info));
    }
    return list;
}

std::string FriendListText::Format() const {
    std::string text = std::to_string(timestamp);
    for (const FriendInfo& record : records) {
        text += '\n';
        text += record.ToText();
    }
    return text;
}

}  // namespace TarnCore::Friend
