/*
 * Measures and renders single lines of text with SDL_ttf. Measure and Render both go through Find,
 * which returns a cached entry or lays out a new one; Render adds the texture on first use. lru_
 * owns the entries and index_ only points into them, so the two must change together. runs_,
 * runWidths_ and scratch_ are working buffers that the next layout overwrites.
 */
#include "backends/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log/log.h"

namespace backends::sdl {

TextCache::TextCache(FontSet& fonts, SDL_Renderer* renderer, Limits limits)
    : fonts_(fonts), renderer_(renderer), limits_(limits), faceOf_([this](char32_t c) { return fonts_.FaceFor(c); }) {
    index_.reserve(limits_.entries * 2);
    runs_.reserve(16);
    runWidths_.reserve(16);
    scratch_.reserve(256);
}

TextCache::~TextCache() { Clear(); }

// References returned earlier by Measure and Render dangle after this.
void TextCache::Clear() {
    for (Entry& e : lru_)
        if (e.line.texture) SDL_DestroyTexture(e.line.texture);
    index_.clear();
    lru_.clear();
    bytes_ = 0;
}

// SDL_ttf needs a terminated string, but a run is a slice of its line. The pointer holds until the
// next call.
const char* TextCache::Terminated(std::string_view run) {
    scratch_.assign(run);
    return scratch_.c_str();
}

TextCache::Entry& TextCache::Find(std::string_view utf8, int pixelSize) {
    const auto found = index_.find(Key{utf8, pixelSize});
    if (found != index_.end()) {
        // Splicing moves the list node without copying it, so the iterator and the text view held
        // in index_ stay valid.
        lru_.splice(lru_.begin(), lru_, found->second);
        found->second->lastFrame = frame_;
        return *found->second;
    }
    lru_.push_front(Entry{std::string(utf8), pixelSize, {}, frame_});
    Entry& entry = lru_.front();
    // The key has to view the entry's own copy of the text, since utf8 belongs to the caller and
    // may be gone after the call.
    index_.emplace(Key{entry.text, pixelSize}, lru_.begin());
    Layout(entry);
    return entry;
}

void TextCache::Layout(Entry& entry) {
    const LineMetrics metrics = fonts_.Metrics(entry.pixelSize);
    entry.line.height = metrics.height();
    entry.line.ascent = metrics.ascent;
    SplitIntoRuns(entry.text, faceOf_, runs_);
    runWidths_.clear();
    int width = 0;
    for (const TextRun& run : runs_) {
        int w = 0, h = 0;
        TTF_Font* font = fonts_.Get(run.face, entry.pixelSize);
        // A run whose font is missing or can't measure it counts as zero pixels wide, and the rest
        // of the line is still laid out.
        if (font && TTF_SizeUTF8(font, Terminated(std::string_view(entry.text).substr(run.offset, run.length)), &w, &h) != 0)
            w = 0;
        runWidths_.push_back(w);
        width += w;
    }
    entry.line.width = width;
}

void TextCache::RenderTexture(Entry& entry) {
    // Set before anything can fail, so an empty or failed line is not tried again on each Render.
    entry.line.rendered = true;
    if (entry.line.width <= 0 || entry.line.height <= 0) return;
    // Runs are laid out again: the widths kept from the last layout may belong to another line.
    Layout(entry);
    SDL_Surface* line = SDL_CreateRGBSurfaceWithFormat(0, entry.line.width, entry.line.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!line) {
        engine::Log::Error(std::string("text surface: ") + SDL_GetError());
        return;
    }
    SDL_FillRect(line, nullptr, 0);
    int x = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const TextRun& run = runs_[i];
        TTF_Font* font = fonts_.Get(run.face, entry.pixelSize);
        const char* text = Terminated(std::string_view(entry.text).substr(run.offset, run.length));
        SDL_Surface* glyphs = font ? TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}) : nullptr;
        if (glyphs) {
            // Copies the glyphs' alpha as it is. Blending onto the transparent line would darken
            // the colour of soft edges.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            // Puts all faces on one baseline: with a line ascent of 20, a font of ascent 16 starts
            // 4 pixels down.
            SDL_Rect at{x, entry.line.ascent - TTF_FontAscent(font), glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, line, &at);
            SDL_FreeSurface(glyphs);
        }
        x += runWidths_[i];
    }
    entry.line.coverage.resize(static_cast<std::size_t>(entry.line.width) * entry.line.height);
    for (int y = 0; y < entry.line.height; ++y) {
        // Rows are stepped by pitch, because a surface may pad them beyond width * 4 bytes.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(line->pixels) + y * line->pitch);
        for (int x = 0; x < entry.line.width; ++x)
            entry.line.coverage[static_cast<std::size_t>(y) * entry.line.width + x] = static_cast<std::uint8_t>(row[x] >> 24);
    }
    entry.line.texture = SDL_CreateTextureFromSurface(renderer_, line);
    SDL_FreeSurface(line);
    if (!entry.line.texture) {
        engine::Log::Error(std::string("text texture: ") + SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(entry.line.texture, SDL_BLENDMODE_BLEND);
    // Four bytes a pixel for the texture and one for coverage: a line of 200 by 30 counts 30,000.
    // Drop has to subtract the same amount.
    bytes_ += static_cast<std::size_t>(entry.line.width) * entry.line.height * 5;
    ++renders_;
    Trim();
}

const TextCache::Line& TextCache::Measure(std::string_view utf8, int pixelSize) {
    const Line& line = Find(utf8, pixelSize).line;
    // The line just found carries the current frame, so Trim can't drop it and the reference stays
    // good.
    Trim();
    return line;
}

const TextCache::Line& TextCache::Render(std::string_view utf8, int pixelSize) {
    Entry& entry = Find(utf8, pixelSize);
    if (!entry.line.rendered) RenderTexture(entry);
    Trim();
    return entry.line;
}

void TextCache::BeginFrame() {
    // Has to come before Trim, as it is what makes the last frame's lines evictable.
    ++frame_;
    Trim();
}

void TextCache::Drop(Lru::iterator it) {
    if (it->line.texture) {
        SDL_DestroyTexture(it->line.texture);
        bytes_ -= static_cast<std::size_t>(it->line.width) * it->line.height * 5;
    }
    // Goes before the list erase, because the stored key views the text inside the entry.
    index_.erase(Key{it->text, it->pixelSize});
    lru_.erase(it);
}

void TextCache::Trim() {
    while (!lru_.empty() && (lru_.size() > limits_.entries || bytes_ > limits_.textureBytes)) {
        // Each use moves a line to the front, so the back has the lowest lastFrame, and if that is
        // current, so are all the others.
        auto oldest = std::prev(lru_.end());
        if (oldest->lastFrame == frame_) break;  // everything left is in use this frame
        Drop(oldest);
    }
}

}  // namespace backends::sdl
