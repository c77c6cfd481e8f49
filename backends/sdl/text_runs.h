// Splits a line of UTF-8 text into runs that each draw with one font face: SDL_ttf has no fallback fonts,
// so Latin text goes to one face and Chinese to another, chosen per character by what each face covers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace backends::sdl {

enum class FontFace : std::uint8_t { Latin, Cjk };

struct TextRun {
    std::size_t offset = 0;  // bytes into the line
    std::size_t length = 0;  // bytes
    FontFace face = FontFace::Latin;
};

// Decodes one UTF-8 character at text[at], moving at past it. A malformed or cut sequence gives U+FFFD and
// moves one byte, so any text decodes to the end.
char32_t DecodeUtf8(std::string_view text, std::size_t& at);

// Spaces take the face of the run they are in (a leading space that of the first run after it), so
// "分数 100" is two runs, not three. out is cleared first and keeps its storage.
void SplitIntoRuns(std::string_view utf8, const std::function<FontFace(char32_t)>& faceOf,
                   std::vector<TextRun>& out);

}  // namespace backends::sdl
