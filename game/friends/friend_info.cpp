/*
 * Converts a friend record to its line-based text and back. Parse also accepts shorter texts,
 * leaving the fields of absent lines at their defaults, while ToText writes every line in the
 * order Parse reads them. Setup replaces the record only after a complete parse, so a failure
 * halfway leaves the old one whole.
 */
#include "game/friends/friend_info.h"

#include <vector>

#include "engine/strings/text_fields.h"

namespace TarnCore::Friend {
namespace {

template <class T>
bool Read(std::string_view text, T& out) {
    const std::optional<T> value = engine::ParseWhole<T>(text);
    if (!value) return false;
    out = *value;
    return true;
}

void AppendField(std::string& out, std::string_view field) {
    for (const char c : field) out += c == '\n' ? ' ' : c;
}

}  // namespace

std::optional<FriendInfo> FriendInfo::Parse(int index, std::string_view data) {
    const std::vector<std::string_view> lines = engine::Split(data, '\n');
    const std::size_t n = lines.size();
    if (n < 7 || n == 8 || n == 10) return std::nullopt;

    FriendInfo info;
    info.index = index;
    info.playerIdx = std::string(lines[0]);
    int code = 0;
    if (!Read(lines[1], code)) return std::nullopt;
    // One number carries both the state and who started the relation: 1 is accepted and sent by
    // the player, 110 is pending and received, 111 is accepted and received. ToText adds the
    // offset back, so the code survives a round trip.
    info.isFromMe = code < 100;
    info.status = info.isFromMe ? code : code - kReceivedOffset;
    info.name = std::string(lines[2]);
    info.nickname = std::string(lines[3]);
    if (!Read(lines[4], info.highscore) || !Read(lines[5], info.totalscore)) return std::nullopt;
    info.comment = std::string(lines[6]);
    if (n < 8) return info;
    if (!Read(lines[7], info.highRank) || !Read(lines[8], info.totalRank)) return std::nullopt;
    if (n < 10) return info;
    if (!Read(lines[9], info.avatar)) return std::nullopt;
    info.fc = std::string(lines[10]);
    // With exactly 11 lines the send date stays 0.
    if (n >= 12 && !Read(lines[11], info.senddate)) return std::nullopt;
    return info;
}

bool FriendInfo::Setup(int newIndex, std::string_view data) {
    std::optional<FriendInfo> parsed = Parse(newIndex, data);
    if (!parsed) return false;
    *this = std::move(*parsed);
    return true;
}

std::string FriendInfo::ToText() const {
    const std::string code = std::to_string(isFromMe ? status : status + kReceivedOffset);
    const std::string high = std::to_string(highscore), total = std::to_string(totalscore);
    const std::string ranks[] = {std::to_string(highRank), std::to_string(totalRank)};
    const std::string picture = std::to_string(avatar), sent = std::to_string(senddate);
    // These are views, so the number strings above need names that live until the loop has copied
    // them.
    const std::string_view lines[kLineCount] = {playerIdx, code,     name,     nickname, high, total,
                                                comment,   ranks[0], ranks[1], picture,  fc,   sent};
    std::string text;
    for (std::size_t i = 0; i < kLineCount; ++i) {
        if (i > 0) text += '\n';
        AppendField(text, lines[i]);
    }
    return text;
}

std::string FriendInfo::ShowName() const { return nickname.empty() ? name : name + " (" + nickname + ")"; }

}  // namespace TarnCore::Friend
