/*
 * Reads what players type into checked values, giving none for input that does not fit, and writes
 * relations as the line-based text the game reads. A field is known only by its position, so a
 * stray line break would shift the ones after it; Line turns breaks in stored texts into spaces to
 * prevent that.
 */
#include "server/services/friend_texts.h"

#include <charconv>

#include "server/services/name_rules.h"

namespace server {
namespace {

// I, L, O, 0 and 1 are left out; a code containing one is refused, not read as a look-alike.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

// A line of a record: text kept before it was checked cannot break the record into more lines.
std::string Line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

std::optional<std::string> FriendTexts::ReadFriendCode(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (text.size() < 4 || text.size() > 16) return std::nullopt;
    std::string code(text);
    // For example " ab2c " has been trimmed to "ab2c" and becomes "AB2C" here.
    for (char& c : code) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (kCodeAlphabet.find(c) == std::string_view::npos) return std::nullopt;
    }
    return code;
}

std::optional<std::int64_t> FriendTexts::ReadPlayerNumber(std::string_view text) {
    // The digit test also keeps out a minus sign, which from_chars would accept. Nineteen digits
    // can still be too large: 9999999999999999999 passes here and is refused below as out of
    // range.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

std::optional<std::string> FriendTexts::ReadComment(std::string_view text) {
    return NameRules::NormaliseText(text, kMaxCommentLength);
}

std::optional<std::string> FriendTexts::ReadNickname(std::string_view text) {
    return NameRules::NormaliseText(text, kMaxNicknameLength);
}

std::string FriendTexts::RecordText(const FriendRelation& r) {
    const int code = r.fromMe ? r.status : r.status + 110;
    std::string text;
    bool first = true;
    for (const std::string& line :
         {std::to_string(r.otherId), std::to_string(code), Line(r.name), Line(r.nickname), std::to_string(r.bestScore),
          std::to_string(r.totalScore), Line(r.comment), std::to_string(r.highRank), std::to_string(r.totalRank),
          std::to_string(r.avatar), Line(r.friendCode), std::to_string(r.sentAt)}) {
        if (!first) text += '\n';
        text += line;
        first = false;
    }
    return text;
}

std::string FriendTexts::ListText(std::int64_t now, const std::vector<FriendRelation>& relations) {
    std::string text = std::to_string(now);
    for (const FriendRelation& r : relations) {
        text += '\n';
        text += RecordText(r);
    }
    return text;
}

}  // namespace server
