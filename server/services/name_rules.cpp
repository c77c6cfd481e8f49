/*
 * Turns raw UTF-8 into the form a name or note is kept in, and refuses text with characters that
 * are invisible, reserved or easily mistaken. The input is first mapped to NFKC by utf8proc, and
 * only the mapped text is walked code point by code point, so limits and refusals hold for what is
 * stored. The lookup key repeats the mapping with case folded, and the default-name test runs on
 * that key. No state is kept between calls.
 */
#include "server/services/name_rules.h"

#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace server {
namespace {

struct FreeText {
    void operator()(utf8proc_uint8_t* text) const { std::free(text); }
};

// NFKC (with case folded when `fold`) of valid UTF-8; none otherwise.
std::optional<std::string> Mapped(std::string_view text, bool fold) {
    utf8proc_uint8_t* out = nullptr;
    const int options = UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_COMPAT | (fold ? UTF8PROC_CASEFOLD : 0);
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                 static_cast<utf8proc_ssize_t>(text.size()), &out,
                                                 static_cast<utf8proc_option_t>(options));
    // utf8proc allocates the result with malloc, so it goes back through free; taking ownership
    // before the length test covers both returns.
    const std::unique_ptr<utf8proc_uint8_t, FreeText> owned(out);
    if (length < 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(length));
}

// Calls `each` with every code point of valid UTF-8 text.
template <class F>
bool ForEachCodePoint(std::string_view text, F each) {
    auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t at = 0;
    const auto size = static_cast<utf8proc_ssize_t>(text.size());
    while (at < size) {
        utf8proc_int32_t point = 0;
        const utf8proc_ssize_t read = utf8proc_iterate(bytes + at, size - at, &point);
        // Zero or less means no code point could be read; going on would leave `at` standing still
        // or moving backwards.
        if (read <= 0) return false;
        if (!each(point)) return false;
        at += read;
    }
    return true;
}

// A character players may write: no control, format, private, unassigned or separator characters, and of
// the spaces only " ".
bool IsAllowedInText(utf8proc_int32_t point) {
    switch (utf8proc_category(point)) {
        case UTF8PROC_CATEGORY_CC:  // control
        case UTF8PROC_CATEGORY_CF:  // format: zero-width characters, byte-order mark, direction marks
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:  // private use
        case UTF8PROC_CATEGORY_CN:  // unassigned
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
            return false;
        case UTF8PROC_CATEGORY_ZS:
            return point == ' ';  // every other space is a look-alike of it
        default:
            return true;
    }
}

bool IsAllowed(utf8proc_int32_t point) {
    return IsAllowedInText(point) && point != ';' && point != ',';  // the separators of the save record and the boards
}

}  // namespace

std::optional<std::string> NameRules::Normalise(std::string_view name) {
    // Bounds the mapping work before it starts. Sixteen characters need at most 64 bytes in UTF-8,
    // so the rest is room for input that shrinks when composed.
    if (name.size() > 256) return std::nullopt;
    auto normal = Mapped(name, false);
    if (!normal || normal->empty()) return std::nullopt;
    int count = 0;
    bool spaceBefore = false;
    // This sees mapped characters: a full-width comma is a plain "," by now and is refused, and
    // one "fi" ligature has become two letters and counts as two.
    const bool ok = ForEachCodePoint(*normal, [&](utf8proc_int32_t point) {
        if (!IsAllowed(point)) return false;
        if (point == ' ' && spaceBefore) return false;  // two spaces look like one
        spaceBefore = point == ' ';
        return ++count <= kMaxNameLength;
    });
    // The empty name has already returned, so front() and back() have a character to read.
    if (!ok || normal->front() == ' ' || normal->back() == ' ' || IsDefaultForm(*normal)) return std::nullopt;
    return normal;
}

std::optional<std::string> NameRules::NormaliseText(std::string_view text, int maxLength) {
    if (text.size() > static_cast<std::size_t>(maxLength) * 8 + 16) return std::nullopt;
    auto normal = Mapped(text, false);
    if (!normal) return std::nullopt;
    int count = 0;
    const bool ok = ForEachCodePoint(*normal, [&](utf8proc_int32_t point) {
        return IsAllowedInText(point) && ++count <= maxLength;
    });
    if (!ok) return std::nullopt;
    return normal;
}

std::optional<std::string> NameRules::Key(std::string_view name) { return Mapped(name, true); }

bool NameRules::IsDefaultForm(std::string_view normalName) {
    const auto key = Key(normalName);
    static constexpr std::string_view kPrefix = "tobble ";
    // A bare prefix is ruled out here because walking an empty remainder would answer true.
    if (!key || !key->starts_with(kPrefix) || key->size() == kPrefix.size()) return false;
    return ForEachCodePoint(std::string_view(*key).substr(kPrefix.size()), [](utf8proc_int32_t point) {
        return point == '?' || utf8proc_category(point) == UTF8PROC_CATEGORY_ND;
    });
}

std::string NameRules::DefaultName(std::int64_t id) {
    // The longest 64-bit number takes 20 characters; with the prefix's 7 and the closing zero that
    // is 28 of the 32 bytes. Account 42 gives "Tobble 0000042".
    char text[32];
    std::snprintf(text, sizeof text, "Tobble %07lld", static_cast<long long>(id));
    return text;
}

}  // namespace server
