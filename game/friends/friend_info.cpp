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
    std::string text;
    AppendField(text, playerIdx);
    text += '\n';
    text += std::to_string(isFromMe ? status : status + kReceivedOffset);
    text += '\n';
    AppendField(text, name);
    text += '\n';
    AppendField(text, nickname);
    text += '\n';
    text += std::to_string(highscore);
    text += '\n';
    text += std::to_string(totalscore);
    text += '\n';
    AppendField(text, comment);
    text += '\n';
    text += std::to_string(highRank);
    text += '\n';
    text += std::to_string(totalRank);
    text += '\n';
    text += std::to_string(avatar);
    text += '\n';
    AppendField(text, fc);
    text += '\n';
    text += std::to_string(senddate);
    return text;
}

std::string FriendInfo::ShowName() const { return nickname.empty() ? name : name + " (" + nickname + ")"; }

}  // namespace TarnCore::Friend
