#include "backends/sdl/text_runs.h"

namespace backends::sdl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0; }

}  // namespace

char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++at;
        return kReplacement;
    }
    if (at + extra >= text.size()) {  // cut short
        ++at;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (!IsContinuation(byte)) {
            ++at;
            return kReplacement;
        }
        c = (c << 6) | (byte & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += extra + 1;
    return c;
}

void SplitIntoRuns(std::string_view utf8, const std::function<FontFace(char32_t)>& faceOf,
                   std::vector<TextRun>& out) {
    out.clear();
    std::size_t at = 0;
    std::size_t pendingStart = 0;  // leading spaces wait for the first run's face
    bool haveRun = false;
    while (at < utf8.size()) {
        const std::size_t start = at;
        const char32_t c = DecodeUtf8(utf8, at);
        if (IsSpace(c)) {
            if (haveRun) out.back().length = at - out.back().offset;
            continue;
        }
        const FontFace face = faceOf(c);
        if (haveRun && out.back().face == face) {
            out.back().length = at - out.back().offset;
        } else if (!haveRun) {
            out.push_back({pendingStart, at - pendingStart, face});
            haveRun = true;
        } else {
            out.push_back({start, at - start, face});
        }
    }
    if (!haveRun && !utf8.empty()) out.push_back({0, utf8.size(), FontFace::Latin});
}

}  // namespace backends::sdl
