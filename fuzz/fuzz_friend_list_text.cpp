// The friend list reply and its record texts: any input reads without harm and without reading past a
// record's end, and what it reads formats back to a reply that reads the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/friends/friend_list_text.h"

namespace {

bool Same(const TarnCore::Friend::FriendInfo& a, const TarnCore::Friend::FriendInfo& b) {
    return a.ToText() == b.ToText() && a.index == b.index;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using TarnCore::Friend::FriendInfo;
    using TarnCore::Friend::FriendListText;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // One record on its own: a record that reads writes twelve lines that read the same.
    if (const auto info = FriendInfo::Parse(3, text)) {
        const auto again = FriendInfo::Parse(3, info->ToText());
        if (!again || !Same(*info, *again)) std::abort();
    }

    const auto list = FriendListText::Parse(text);
    if (!list) return 0;
    if (list->records.size() > FriendListText::kMaxRecords || list->records.size() > size / 24 + 1) std::abort();
    const auto again = FriendListText::Parse(list->Format());
    if (!again || again->timestamp != list->timestamp || again->records.size() != list->records.size()) std::abort();
    for (std::size_t i = 0; i < list->records.size(); ++i)
        if (!Same(list->records[i], again->records[i])) std::abort();
    return 0;
}
