// What players send on the friend routes (a friend code, a player number, a comment, a nickname): any
// input is read or refused without harm, and what is read keeps a friend record at its twelve lines.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/services/friend_texts.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

std::size_t Lines(std::string_view text) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto code = server::FriendTexts::ReadFriendCode(text)) {
        Check(code->size() >= 4 && code->size() <= 16);
        Check(code->find_first_not_of("ABCDEFGHJKMNPQRSTUVWXYZ23456789") == std::string::npos);
    }
    if (const auto number = server::FriendTexts::ReadPlayerNumber(text)) Check(*number >= 1);

    server::FriendRelation relation;
    relation.otherId = 7;
    relation.name = std::string(text.substr(0, 64));  // a name kept before names were checked
    if (const auto comment = server::FriendTexts::ReadComment(text)) {
        Check(comment->find_first_of("\r\n") == std::string::npos);
        relation.comment = *comment;
    }
    if (const auto nickname = server::FriendTexts::ReadNickname(text)) {
        Check(nickname->find_first_of("\r\n") == std::string::npos);
        relation.nickname = *nickname;
    }
    const std::string record = server::FriendTexts::RecordText(relation);
    Check(Lines(record) == 12 && record.find('\r') == std::string::npos);
    Check(Lines(server::FriendTexts::ListText(1, {relation, relation})) == 25);
    return 0;
}
