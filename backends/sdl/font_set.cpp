/*
 * Opens two font faces and answers which one covers a character and how tall a line is at a pixel
 * size. Opening yields a probe of each face, used for coverage questions, and faces for drawing
 * are added to a map the first time a size is asked for. The set owns every font it has opened and
 * closes them on destruction, so callers must not close or keep a font beyond it.
 */
#include "backends/sdl/font_set.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <utility>

#include "engine/log/log.h"

namespace backends::sdl {
namespace {

constexpr int kProbeSize = 16;

TTF_Font* OpenFace(const std::filesystem::path& file, int pixelSize) {
    // Index 0 of the WenQuanYi collection is Micro Hei; a plain .ttf has only index 0.
    return TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
}

// The error_code overload keeps a failed file check from throwing; such a failure reads as not
// found. The library's own message is added just when the file exists.
std::string MissingFontError(const std::filesystem::path& file, const char* package) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    return std::string("font ") + (exists ? "unreadable: " : "not found: ") + file.string() + " (Debian package " +
           package + ")" + (exists ? std::string(": ") + TTF_GetError() : std::string());
}

}  // namespace

std::optional<FontSet> FontSet::Open(const FontFiles& files, std::string& error) {
    TTF_Font* latin = OpenFace(files.latin, kProbeSize);
    if (!latin) {
        error = MissingFontError(files.latin, "fonts-dejavu-core");
        return std::nullopt;
    }
    TTF_Font* cjk = OpenFace(files.cjk, kProbeSize);
    if (!cjk) {
        TTF_CloseFont(latin);
        error = MissingFontError(files.cjk, "fonts-wqy-microhei");
        return std::nullopt;
    }
    // Wrapping the set in the optional moves it, so the temporary's destructor runs right here and
    // must find no fonts to close.
    return FontSet(files, latin, cjk);
}

FontSet::FontSet(FontFiles files, TTF_Font* latinProbe, TTF_Font* cjkProbe)
    : files_(std::move(files)), latinProbe_(latinProbe), cjkProbe_(cjkProbe) {}

FontSet::FontSet(FontSet&& other) noexcept
    : files_(std::move(other.files_)),
      latinProbe_(std::exchange(other.latinProbe_, nullptr)),
      cjkProbe_(std::exchange(other.cjkProbe_, nullptr)),
      sizes_(std::move(other.sizes_)) {
    // A moved-from map may still hold entries; clearing it keeps the same fonts from being closed
    // twice.
    other.sizes_.clear();
}

FontSet::~FontSet() {
    for (auto& [size, faces] : sizes_) {
        if (faces.latin) TTF_CloseFont(faces.latin);
        if (faces.cjk) TTF_CloseFont(faces.cjk);
    }
    if (latinProbe_) TTF_CloseFont(latinProbe_);
    if (cjkProbe_) TTF_CloseFont(cjkProbe_);
}

// Map entries stay in place as others are added, so the returned reference remains valid. A face
// that failed to open is stored as null too, so the failure is logged once per size and not
// retried.
FontSet::Faces& FontSet::At(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    auto found = sizes_.find(pixelSize);
    if (found != sizes_.end()) return found->second;
    Faces faces;
    faces.latin = OpenFace(files_.latin, pixelSize);
    faces.cjk = OpenFace(files_.cjk, pixelSize);
    if (!faces.latin || !faces.cjk)
        engine::Log::Error("cannot open fonts at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
    for (TTF_Font* font : {faces.latin, faces.cjk}) {
        if (!font) continue;
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        faces.metrics.ascent = std::max(faces.metrics.ascent, TTF_FontAscent(font));
        // SDL_ttf gives the descent as a negative number below the baseline; LineMetrics wants it
        // positive. Ascents of 15 and 17 with descents of -4 and -3 make a box of 17 + 4 = 21.
        faces.metrics.descent = std::max(faces.metrics.descent, -TTF_FontDescent(font));
    }
    // With no usable face the box is made up from the size, so 16 px gives 16 + 4 = 20 and layout
    // still has a height.
    if (faces.metrics.height() <= 0) faces.metrics = {pixelSize, pixelSize / 4};
    return sizes_.emplace(pixelSize, faces).first->second;
}

TTF_Font* FontSet::Get(FontFace face, int pixelSize) {
    Faces& faces = At(pixelSize);
    return face == FontFace::Cjk ? faces.cjk : faces.latin;
}

LineMetrics FontSet::Metrics(int pixelSize) { return At(pixelSize).metrics; }

FontFace FontSet::FaceFor(char32_t c) const {
    if (TTF_GlyphIsProvided32(latinProbe_, c)) return FontFace::Latin;
    if (TTF_GlyphIsProvided32(cjkProbe_, c)) return FontFace::Cjk;
    return FontFace::Latin;
}

}  // namespace backends::sdl
