/*
 * Converts between UTF-8 text and the bytes to be enciphered, checking UTF-8 on the way.
 * Utf8SequenceLength measures one sequence or reports 0; on 0 the converters replace one byte and
 * try again at the next, so bad input costs replacements but doesn't fail the call. For UTF-8,
 * BytesToText first measures the valid prefix, so wholly valid text is copied in one go.
 */
#include "engine/crypto/text_bytes.h"

#include <cstring>

namespace engine {

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t length = 0;
    // The lead byte can narrow only the second byte's range; later bytes take the full 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;   // no overlong forms
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        // 80 to C1 and F5 to FF cannot start a sequence.
        return 0;
    }
    if (text.size() < length) return 0;
    if (b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return length;
}

std::string TextToBytes(std::string_view utf8, TextBytes encoding) {
    if (encoding == TextBytes::Utf8) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(utf8.substr(i));
        out.push_back('?');
        // C3 A9 becomes one "?", while C3 followed by A gives "?A", as only the bad byte is passed
        // over.
        i += n == 0 ? 1 : n;
    }
    return out;
}

namespace {

// Length of the longest valid UTF-8 prefix; ASCII is skipped eight bytes at a time.
std::size_t ValidUtf8Prefix(std::string_view raw) {
    std::size_t i = 0;
    while (i < raw.size()) {
        if (i + 8 <= raw.size()) {
            std::uint64_t word;
            std::memcpy(&word, raw.data() + i, 8);
            // True when no byte of the eight has its high bit set, whatever the machine's byte
            // order.
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(raw[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(raw.substr(i));
        if (n == 0) return i;
        i += n;
    }
    return i;
}

}  // namespace

std::string BytesToText(std::span<const std::uint8_t> bytes, TextBytes encoding) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (encoding == TextBytes::Ascii) {
        std::string out(raw);
        for (char& c : out)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        return out;
    }
    const std::size_t valid = ValidUtf8Prefix(raw);
    if (valid == raw.size()) return std::string(raw);
    std::string out;
    // A replacement is three bytes for one, so 8 spare bytes cover four of them without growing.
    out.reserve(raw.size() + 8);
    out.append(raw.substr(0, valid));
    for (std::size_t i = valid; i < raw.size();) {
        if (static_cast<unsigned char>(raw[i]) < 0x80) {
            out.push_back(raw[i++]);
            continue;
        }
        const std::size_t n = Utf8SequenceLength(raw.substr(i));
        if (n == 0) {
            // One mark per bad byte: a cut-off E2 82 at the end gives two.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(raw.substr(i, n));
            i += n;
        }
    }
    return out;
}

}  // namespace engine
