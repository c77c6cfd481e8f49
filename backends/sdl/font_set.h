// The fonts text is drawn with: DejaVu Sans for Latin, WenQuanYi Micro Hei for Chinese, each opened once
// per pixel size. Which face draws a character is decided by what each face covers.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "backends/sdl/text_runs.h"

typedef struct _TTF_Font TTF_Font;

namespace backends::sdl {

// Where the fonts are; the defaults are the Debian packages' paths.
struct FontFiles {
    std::filesystem::path latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
    std::filesystem::path cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";     // fonts-wqy-microhei
};

// The vertical box every line of a size shares, whatever its script, so labels do not jump when a Chinese
// word appears in them. Pixels.
struct LineMetrics {
    int ascent = 0;   // baseline below the top of the box
    int descent = 0;  // box below the baseline
    int height() const { return ascent + descent; }
};

class FontSet {
public:
    // Opens the faces (TTF_Init must have run). An error naming the missing file and its package when a
    // face cannot be opened.
    static std::optional<FontSet> Open(const FontFiles& files, std::string& error);

    FontSet(FontSet&& other) noexcept;
    FontSet& operator=(FontSet&&) = delete;
    ~FontSet();

    // The face at a pixel size (pixels per em), opened on first use; sizes are clamped to 1..kMaxPixelSize.
    TTF_Font* Get(FontFace face, int pixelSize);
    LineMetrics Metrics(int pixelSize);
    // Latin when DejaVu has the character, else Chinese when WenQuanYi has it, else Latin (a missing glyph).
    FontFace FaceFor(char32_t c) const;

    static constexpr int kMaxPixelSize = 512;

private:
    FontSet(FontFiles files, TTF_Font* latinProbe, TTF_Font* cjkProbe);

    struct Faces {
        TTF_Font* latin = nullptr;
        TTF_Font* cjk = nullptr;
        LineMetrics metrics;
    };
    Faces& At(int pixelSize);

    FontFiles files_;
    TTF_Font* latinProbe_ = nullptr;  // one size of each face, for coverage questions
    TTF_Font* cjkProbe_ = nullptr;
    std::map<int, Faces> sizes_;
};

}  // namespace backends::sdl
