// Textures for sprites: SVG art rasterised at the size it is drawn (each side rounded up to one of a few
// sizes, two per octave, so the cache stays small) and kept, plus pictures set from pixels (QR codes, photos, camera).
// A sprite is rasterised again only when it is drawn at a size of another bucket. Least recently used
// rasters go when the cache passes its memory budget; rasters used this frame stay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/sdl/svg_document.h"
#include "engine/core/math.h"
#include "engine/render/sprite_id.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backends::sdl {

class SpriteTextures {
public:
    // The art file of a sprite name; empty when the name is unknown.
    using FileLookup = std::function<std::filesystem::path(std::string_view spriteName)>;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool art = false;     // rasterised from the sprite's art, never changed afterwards (not a picture)
        bool opaque = false;  // every pixel fully opaque: drawn untinted in alpha it needs no blending
    };

    SpriteTextures(SDL_Renderer* renderer, std::size_t byteBudget = 256u << 20);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    void SetFileLookup(FileLookup lookup) { lookup_ = std::move(lookup); }

    // A texture to draw the whole sprite over drawnPixels (width, height) of the output; none when the
    // sprite has no picture and no readable art (reported once per sprite).
    const Texture* Find(engine::SpriteId sprite, engine::Vector2 drawnPixels);
    // Makes or replaces a picture from RGBA rows from the top; it wins over art of the same name.
    void SetPicture(engine::SpriteId sprite, int width, int height, std::span<const std::uint8_t> rgba);
    // Frees a picture SetPicture made; nothing happens for a sprite without one.
    void RemovePicture(engine::SpriteId sprite);
    std::size_t pictureCount() const { return pictures_.size(); }
    // A new frame: rasters used from now on are this frame's.
    void BeginFrame() { ++frame_; }

    // The raster side for a side drawn in pixels: the next of 8, 12, 16, 24, 32, … kMaxSide.
    static int BucketSide(float drawnSide);
    static constexpr int kMaxSide = 4096;

    std::int64_t rasterisations() const { return rasterisations_; }
    std::size_t rasterCount() const { return rasters_.size(); }
    std::size_t rasterBytes() const { return bytes_; }

private:
    struct Art {
        std::unique_ptr<SvgDocument> document;  // null: missing or unreadable, already reported
    };
    struct Raster {
        Texture texture;
        std::uint64_t lastFrame = 0;
    };

    Art& ArtOf(engine::SpriteId sprite);
    const Texture* Rasterize(engine::SpriteId sprite, const SvgDocument& document, int width, int height);
    void Evict();

    SDL_Renderer* renderer_;
    std::size_t budget_;
    FileLookup lookup_;
    std::unordered_map<std::uint32_t, Texture> pictures_;
    std::unordered_map<std::uint32_t, Art> art_;
    std::unordered_map<std::uint64_t, Raster> rasters_;  // key: sprite id << 32 | width << 16 | height
    std::vector<std::uint32_t> pixels_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::int64_t rasterisations_ = 0;
};

}  // namespace backends::sdl
