/*
 * Decodes a pattern code in one pass: the text is split at commas, three leading numbers are read,
 * then each block field is split at "-" and "~" into template, obstacles and pickup row.
 * ReadNumber reads each number, and the first bad part ends the parse through fail, which fills
 * error. Only the form is judged here, not whether a pattern, template or row of that number
 * exists.
 */
#include "game/stage/pattern_code.h"

#include <charconv>

#include "engine/strings/text_fields.h"

namespace {

// Trims blanks and a trailing carriage return, then refuses a sign, so a number read here is 0 or
// more. On failure value keeps what it held.
bool ReadNumber(std::string_view text, int& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const std::optional<int> read = engine::ParseWhole<int>(text);
    if (read) value = *read;
    return read.has_value();
}

}  // namespace

std::optional<PatternCode> PatternCode::Parse(std::string_view code, std::string& error) {
    const auto fail = [&error](std::string message) -> std::optional<PatternCode> {
        error = std::move(message);
        return std::nullopt;
    };
    const std::vector<std::string_view> fields = engine::Split(code, ',');
    if (fields.size() < 3) return fail("a pattern code starts with number,set,count");
    PatternCode result;
    int count = 0;
    if (!ReadNumber(fields[0], result.patternNumber)) return fail("pattern number \"" + std::string(fields[0]) + "\"");
    if (!ReadNumber(fields[1], result.pattern.setIndex)) return fail("set index \"" + std::string(fields[1]) + "\"");
    if (!ReadNumber(fields[2], count)) return fail("block count \"" + std::string(fields[2]) + "\"");
    // ReadNumber let no negative count through, and there are at least 3 fields, so neither the
    // cast nor the subtraction can wrap.
    if (fields.size() - 3 < static_cast<std::size_t>(count))
        return fail("the code counts " + std::to_string(count) + " blocks but holds " +
                    std::to_string(fields.size() - 3));

    for (int i = 0; i < count; ++i) {
        const std::string_view field = fields[static_cast<std::size_t>(i) + 3];
        const std::string where = "block " + std::to_string(i) + " \"" + std::string(field) + "\": ";
        const std::vector<std::string_view> rowParts = engine::Split(field, '-');
        if (rowParts.size() < 2) return fail(where + "no \"-\" before the pickup row");
        const std::vector<std::string_view> parts = engine::Split(rowParts[0], '~');
        if (parts.size() < 2) return fail(where + "no \"~\" after the block template");
        int block = 0, obstacle = 0, row = 0;
        if (!ReadNumber(parts[0], block)) return fail(where + "block template is not a number");
        if (!ReadNumber(rowParts[1], row)) return fail(where + "pickup row is not a number");
        // A single number is the obstacle code itself, so "0~301-2" and "0~3~1-2" decode alike.
        if (parts.size() == 2) {
            if (!ReadNumber(parts[1], obstacle)) return fail(where + "obstacle code is not a number");
        } else {
            int second = 0, first = 0;
            if (!ReadNumber(parts[1], second) || !ReadNumber(parts[2], first))
                return fail(where + "obstacles are not numbers");
            // Each number gets two decimal digits of the code: 3 and 1 give 301, while 3 and 101
            // would give 401 and read as 4 and 1.
            if (first > 99 || second > 99) return fail(where + "an obstacle number is above 99");
            obstacle = second * 100 + first;
        }
        result.pattern.blockList.push_back(block);
        result.pattern.obstacleList.push_back(obstacle);
        result.pattern.fishList.push_back(row);
    }
    return result;
}
