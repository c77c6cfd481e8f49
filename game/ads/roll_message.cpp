/*
 * Turns table rows into checked messages and picks the one to show next. Parsing is all or
 * nothing: a row comes back only when both times and all three texts pass, so the chooser needs to
 * look at nothing but the times. The chooser walks the list as a ring, with the caller's
 * `msgIndex` as both its starting point and its result.
 */
#include "game/ads/roll_message.h"

#include "engine/strings/text_fields.h"
#include "game/ads/promote_entry.h"

namespace TarnCore::Promote {

namespace {

// Well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF) without control characters: the
// label draws what it is given, and a line break or a stray byte would break the strip's single line.
bool IsShowableText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++p;
            continue;
        }
        int more = 0;
        std::uint32_t cp = 0;
        // The lead byte tells how many bytes follow and gives the top bits. C0 and C1 are refused
        // because they could only begin overlong forms.
        if (c >= 0xc2 && c <= 0xdf) more = 1, cp = c & 0x1f;
        else if (c >= 0xe0 && c <= 0xef) more = 2, cp = c & 0x0f;
        else if (c >= 0xf0 && c <= 0xf4) more = 3, cp = c & 0x07;
        else return false;
        // A sequence cut off by the end: with two more bytes wanted and two left in all, the lead
        // included, the text is refused.
        if (end - p <= more) return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3f);
        }
        // E0 80 80, for example, comes out as 0 and is refused as overlong. The last range is the
        // second block of control characters, U+0080 to U+009F.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10ffff)) ||
            (cp >= 0xd800 && cp <= 0xdfff) || (cp >= 0x80 && cp < 0xa0))
            return false;
        p += more + 1;
    }
    return true;
}

std::optional<std::string> ShowableField(std::string_view field) {
    if (field.size() > RollMessage::kLongestText * 2) return std::nullopt;  // before the commas come back
    std::string text = TableText(field);
    if (text.size() > RollMessage::kLongestText || !IsShowableText(text)) return std::nullopt;
    return text;
}

}  // namespace

std::optional<RollMessage::Row> RollMessage::Parse(std::string_view line) {
    const auto fields = engine::Split(line, ',');
    if (fields.size() != 6) return std::nullopt;
    const auto from = engine::ParseWhole<std::int64_t>(TrimField(fields[0]));
    const auto to = engine::ParseWhole<std::int64_t>(TrimField(fields[1]));
    auto text = ShowableField(fields[2]);
    auto sc = ShowableField(fields[3]);
    auto tc = ShowableField(fields[5]);
    if (!from || !to || !text || !sc || !tc) return std::nullopt;
    Row row;
    row.message.from = *from;
    row.message.to = *to;
    row.message.message = std::move(*text);
    row.message.message_sc = std::move(*sc);
    row.message.message_tc = std::move(*tc);
    // Any other mark means off; it does not refuse the row.
    row.keepShowing = TrimField(fields[4]) == "1";
    return row;
}

const std::string& RollMessage::Text(int languageKey) const {
    if (languageKey == 2) return message_tc;
    if (languageKey == 1) return message_sc;
    return message;
}

RollChoice ChooseNextRollMessage(const std::vector<RollMessage>& messages, int& msgIndex, std::int64_t now,
                                 bool keepShowing) {
    const int count = static_cast<int>(messages.size());
    if (count == 0) return RollChoice::None;
    if (msgIndex < -1 || msgIndex >= count) msgIndex = -1;  // an index from a longer table
    int start = msgIndex;
    for (;;) {
        msgIndex = (msgIndex + 1) % count;
        // With repeating off, this comes before the validity test, so a full round that finds
        // nothing also ends in Hide. Three expired messages from -1 are looked at as 0, 1, 2, and
        // the return to 0 ends the search.
        if (msgIndex == start && !keepShowing) return RollChoice::Hide;
        if (messages[static_cast<std::size_t>(msgIndex)].IsValid(now)) return RollChoice::Show;
        if (msgIndex == start) return RollChoice::None;
        if (start == -1) start = 0;  // from nothing shown, the search ends when it is back at the first
    }
}

}  // namespace TarnCore::Promote
