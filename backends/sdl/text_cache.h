// Lines of text rendered once and kept as white textures, tinted when drawn: keyed by (text, pixel size),
// never by colour. Least recently used lines go when the cache is full, so a label whose text changes every
// frame (a score) keeps the memory bounded. Lines used in the current frame are never evicted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/sdl/font_set.h"
#include "backends/sdl/text_runs.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backends::sdl {

class TextCache {
public:
    struct Limits {
        std::size_t entries = 512;
        std::size_t textureBytes = 48u << 20;
    };

    // A line as drawn: its box (width, line height) and, once rendered, its texture (null for a line
    // without visible glyphs or one only measured).
    struct Line {
        int width = 0;
        int height = 0;
        int ascent = 0;
        SDL_Texture* texture = nullptr;
        bool rendered = false;
        // The glyphs' coverage, a byte a pixel in rows of `width`: the texture's alpha (its colour is white).
        std::vector<std::uint8_t> coverage;
    };

    TextCache(FontSet& fonts, SDL_Renderer* renderer, Limits limits);
    TextCache(FontSet& fonts, SDL_Renderer* renderer) : TextCache(fonts, renderer, Limits{}) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The line's box, measured without rendering when it is not cached yet.
    const Line& Measure(std::string_view utf8, int pixelSize);
    // The line with its texture, rendered on first use.
    const Line& Render(std::string_view utf8, int pixelSize);
    // A new frame: lines used from now on are this frame's; the cache is trimmed to its limits.
    void BeginFrame();
    void Clear();

    std::size_t size() const { return lru_.size(); }
    std::size_t textureBytes() const { return bytes_; }
    std::int64_t renders() const { return renders_; }  // lines rendered since construction
    const std::vector<TextRun>& lastRuns() const { return runs_; }  // the runs of the last line laid out

private:
    struct Entry {
        std::string text;
        int pixelSize = 0;
        Line line;
        std::uint64_t lastFrame = 0;
    };
    struct Key {
        std::string_view text;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::string_view>{}(k.text) ^ (static_cast<std::size_t>(k.pixelSize) * 0x9E3779B97F4A7C15ull);
        }
    };
    using Lru = std::list<Entry>;

    Entry& Find(std::string_view utf8, int pixelSize);
    void Layout(Entry& entry);
    void RenderTexture(Entry& entry);
    void Trim();
    void Drop(Lru::iterator it);
    const char* Terminated(std::string_view run);

    FontSet& fonts_;
    SDL_Renderer* renderer_;
    Limits limits_;
    Lru lru_;  // most recently used first
    std::unordered_map<Key, Lru::iterator, KeyHash> index_;
    std::function<FontFace(char32_t)> faceOf_;
    std::vector<TextRun> runs_;
    std::vector<int> runWidths_;
    std::string scratch_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::int64_t renders_ = 0;
};

}  // namespace backends::sdl
