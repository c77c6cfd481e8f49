/*
 * Finds the size an SVG text declares without a full XML parse. RootTag cuts out the attribute
 * text of the first svg start tag, Attribute looks values up in that slice, and Length or
 * FromViewBox turns them into whole pixels. Width and height win when both are usable; otherwise
 * the view box decides. The slices are views into the caller's text and must not outlive it. Parse
 * failures travel as empty optionals.
 */
#include "engine/res/svg_size.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/platform/atomic_file.h"

namespace engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text of the root element's start tag (after "<svg", up to its closing '>', quotes respected);
// comments are skipped.
std::optional<std::string_view> RootTag(std::string_view text) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (text.substr(at, 4) == "<!--") {
            // Jumping to the comment's end keeps a commented-out "<svg" from being taken for the
            // root.
            at = text.find("-->", at + 4);
            if (at == std::string_view::npos) return std::nullopt;
            continue;
        }
        const std::size_t start = at + 4;
        if (text.substr(at, 4) != "<svg" || start >= text.size()) continue;
        // The next character must end the name, so a longer one such as "<svgx" is passed over.
        if (!(IsSpace(text[start]) || text[start] == '>' || text[start] == '/')) continue;
        // Holds the open quote character, or 0 outside a value, so a '>' within quotes does not
        // close the tag.
        char quote = 0;
        for (std::size_t i = start; i < text.size(); ++i) {
            const char c = text[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return text.substr(start, i - start);
            }
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    std::size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '/')) ++i;
        const std::size_t nameStart = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=') ++i;
        const std::string_view attribute = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // Here i already stands at the next attribute's name or at the end, so the loop simply
        // goes on.
        if (i >= tag.size() || tag[i] != '=') continue;  // an attribute without a value
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        const char quote = tag[i++];
        const std::size_t valueStart = i;
        while (i < tag.size() && tag[i] != quote) ++i;
        if (i >= tag.size()) return std::nullopt;
        const std::string_view value = tag.substr(valueStart, i - valueStart);
        ++i;
        // The whole name is compared, so "width" does not match "stroke-width".
        if (attribute == name) return value;
    }
    return std::nullopt;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A positive length in user units: a number, optionally followed by "px".
std::optional<int> Length(std::string_view text) {
    text = Trim(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    const std::string_view unit = Trim(text.substr(static_cast<std::size_t>(end - text.data())));
    if (!unit.empty() && unit != "px") return std::nullopt;
    // "12.5px" gives 13, while "0.4" is positive but rounds to 0 and is refused. The largest
    // accepted side is 1 << 20, or 1048576.
    const long rounded = std::lround(value);
    if (!(value > 0) || rounded <= 0 || rounded > 1 << 20) return std::nullopt;
    return static_cast<int>(rounded);
}

// Numbers may be split by spaces or commas: "0 0 24,32" gives 24 × 32. The first two must parse
// but do not affect the size.
std::optional<PixelSize> FromViewBox(std::string_view box) {
    double numbers[4];
    int count = 0;
    const char* p = box.data();
    const char* end = box.data() + box.size();
    while (count < 4) {
        while (p < end && (IsSpace(*p) || *p == ',')) ++p;
        if (p >= end) break;
        const auto [next, error] = std::from_chars(p, end, numbers[count]);
        if (error != std::errc()) return std::nullopt;
        p = next;
        ++count;
    }
    if (count != 4) return std::nullopt;
    // Going back through text applies Length's rounding and limits here too: 24 becomes
    // "24.000000", then 24.
    const auto width = Length(std::to_string(numbers[2]));
    const auto height = Length(std::to_string(numbers[3]));
    if (!width || !height) return std::nullopt;
    return PixelSize{*width, *height};
}

}  // namespace

std::optional<PixelSize> SvgSize(std::string_view svgText) {
    const auto tag = RootTag(svgText);
    if (!tag) return std::nullopt;
    const auto width = Attribute(*tag, "width");
    const auto height = Attribute(*tag, "height");
    if (width && height) {
        const auto w = Length(*width);
        const auto h = Length(*height);
        if (w && h) return PixelSize{*w, *h};
        // Relative sizes ("100%") fall back to the view box.
    }
    if (const auto box = Attribute(*tag, "viewBox")) return FromViewBox(*box);
    return std::nullopt;
}

// The caller cannot tell a failed read from a text without a usable size; both give none.
std::optional<PixelSize> SvgFileSize(const std::filesystem::path& file) {
    const FileReadResult read = ReadWholeFile(file, 16u << 20);
    if (read.status != FileReadResult::Status::Ok) return std::nullopt;
    return SvgSize(read.bytes);
}

}  // namespace engine
