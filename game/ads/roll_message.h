// One news text of the title's ticker: a row of the "RollMessage" table, with its validity window and a
// text per language, and the round-robin choice of the next message to scroll.
//
// Table rows: from, to, default text, Simplified Chinese text, keep-showing mark ("1" on), Traditional
// Chinese text; "<CM>" in a text stands for a comma. The mark belongs to the table, not to the message: the
// last row that reads decides it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TarnCore::Promote {

struct RollMessage {
    static constexpr std::size_t kLongestText = 1024;  // bytes of one text

    std::int64_t from = 0;  // valid strictly between from and to (seconds since 1970, UTC)
    std::int64_t to = 0;
    std::string message;     // every language but the two Chinese ones
    std::string message_sc;  // Simplified Chinese
    std::string message_tc;  // Traditional Chinese

    struct Row;
    // A row of the table; none when it has not six fields, a time is not a whole number, a text is too long
    // or is not UTF-8, or holds a control character.
    static std::optional<Row> Parse(std::string_view line);

    bool IsValid(std::int64_t now) const { return from < now && now < to; }
    // The text for a language key: 1 Simplified Chinese, 2 Traditional Chinese, anything else the default.
    const std::string& Text(int languageKey) const;
};

struct RollMessage::Row {
    RollMessage message;
    bool keepShowing = false;
};

enum class RollChoice {
    Show,  // `msgIndex` names the message to scroll now
    Hide,  // the search came back to the message shown last and repeating it is off: the strip hides
    None,  // nothing valid: the strip stays as it is
};

// Moves `msgIndex` to the next valid message after it, wrapping around, so the message shown last is looked
// at last, and only when `keepShowing` is on; a `msgIndex` of -1 (nothing shown yet) begins at the first.
RollChoice ChooseNextRollMessage(const std::vector<RollMessage>& messages, int& msgIndex, std::int64_t now,
                                 bool keepShowing);

}  // namespace TarnCore::Promote
