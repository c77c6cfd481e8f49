/*
 * Turns the delivery text into a version and a list of tables, and builds such a text from them.
 * Parse gives up only on the first line; later lines without a ";" add no table. Names are passed
 * on as received, so a caller has to run IsSafeTableName before using one as a file name.
 */
#include "game/online/delivery_text.h"

#include <charconv>

namespace {

std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::optional<DeliveryText> DeliveryText::Parse(std::string_view text) {
    if (text.starts_with('-')) return std::nullopt;
    std::size_t end = text.find('\n');
    const std::string_view first = WithoutCarriageReturn(text.substr(0, end));
    DeliveryText delivery;
    const auto [at, error] = std::from_chars(first.data(), first.data() + first.size(), delivery.version);
    // The number must fill the whole line: "12" and "12\r" pass, while "12a", an empty line and a
    // value too large for int are refused.
    if (first.empty() || error != std::errc() || at != first.data() + first.size()) return std::nullopt;

    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        // This is a prefix match, so a name such as "GeneralTwo" sets the flag as well.
        if (line.starts_with("General")) delivery.reloadsGeneral = true;
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string_view::npos) continue;
        // The content is the second ";" piece; Base64 holds no ";", so nothing real is cut.
        std::string_view content = line.substr(semicolon + 1);
        // Cut first, then strip: "a;b\r" gives "b", and "a;b;c\r" also gives "b".
        content = WithoutCarriageReturn(content.substr(0, content.find(';')));
        delivery.tables.push_back({std::string(line.substr(0, semicolon)), std::string(content)});
    }
    return delivery;
}

// For Parse to read the result back, the version must not be negative, since a leading "-" marks
// an error reply, and names and contents must hold no ";" or line break.
std::string DeliveryText::Build(int version, const std::vector<DeliveredTable>& tables) {
    std::string text = std::to_string(version);
    for (const auto& table : tables) {
        text.push_back('\n');
        text.append(table.name);
        text.push_back(';');
        text.append(table.content);
    }
    return text;
}

bool DeliveryText::IsSafeTableName(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    // Read as unsigned, because bytes of 0x80 and above would be negative in a signed char and
    // fail the test against 0x20, refusing UTF-8 names.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}
