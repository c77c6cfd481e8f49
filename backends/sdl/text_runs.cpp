/*
 * Cuts a UTF-8 line into byte ranges that each use one font face. SplitIntoRuns walks the text
 * with DecodeUtf8, which moves at least one byte per call, so the walk ends even on malformed
 * input. The runs follow each other without gaps and cover every byte.
 */
#include "backends/sdl/text_runs.h"

namespace backends::sdl {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x00A0; }

}  // namespace

// The caller must make sure that at is inside the text, as the lead byte is read unchecked.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // The lead byte tells how many continuation bytes follow and the smallest value that needs them.
    struct Form {
        unsigned char mask, pattern, payload;
        int extra;
        char32_t minimum;
    };
    // The three bytes E5 88 86 match the second row: 5 from the lead, then 0x148, then 0x5206.
    static constexpr Form kForms[] = {{0xE0, 0xC0, 0x1F, 1, 0x80}, {0xF0, 0xE0, 0x0F, 2, 0x800}, {0xF8, 0xF0, 0x07, 3, 0x10000}};
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if ((lead & f.mask) == f.pattern) form = &f;
    if (!form) {
        ++at;
        return kReplacement;
    }
    const int extra = form->extra;
    const char32_t minimum = form->minimum;
    char32_t c = lead & form->payload;
    // The last continuation byte sits at at + extra, so that index must exist.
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
    // Turns away values written longer than needed (C0 80 gives 0, below 0x80), surrogates and
    // values past the Unicode range.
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
            // A space extends the current run without asking faceOf, so it cannot start a run.
            if (haveRun) out.back().length = at - out.back().offset;
            continue;
        }
        const FontFace face = faceOf(c);
        if (haveRun && out.back().face == face) {
            out.back().length = at - out.back().offset;
        } else if (!haveRun) {
            // Takes in the leading spaces: two spaces and "A" make one run of 3 bytes.
            out.push_back({pendingStart, at - pendingStart, face});
            haveRun = true;
        } else {
            // The last run already ends at start. With separate faces "分数 100" gives 7 bytes from
            // 0, space included, then 3 from 7.
            out.push_back({start, at - start, face});
        }
    }
    // A line of spaces alone still gets a run, so it can be measured.
    if (!haveRun && !utf8.empty()) out.push_back({0, utf8.size(), FontFace::Latin});
}

}  // namespace backends::sdl
