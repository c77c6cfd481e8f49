/*
 * Turns a sprite id and a drawn size into an SDL texture. Find tries pictures set from pixels
 * first, then a cached raster, and otherwise gets the SVG through ArtOf and draws it with
 * Rasterize, which adds to bytes_ and calls Evict. Eviction spares whatever carries the current
 * frame_, so BeginFrame has to be called each frame or the budget is never enforced. Pictures are
 * not counted in that budget and stay until RemovePicture or destruction.
 */
#include "backends/sdl/sprite_textures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"

namespace backends::sdl {
namespace {

// The fields can't overlap, because BucketSide caps both sides at 4096, which fits in 16 bits:
// sprite 3 at 96 by 64 gives 0x0000000300600040.
std::uint64_t RasterKey(engine::SpriteId sprite, int width, int height) {
    return (static_cast<std::uint64_t>(sprite.value) << 32) | (static_cast<std::uint64_t>(width) << 16) |
           static_cast<std::uint64_t>(height);
}

}  // namespace

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, std::size_t byteBudget) : renderer_(renderer), budget_(byteBudget) {}

// SDL frees a renderer's textures along with it, so this object has to be destroyed before the
// renderer.
SpriteTextures::~SpriteTextures() {
    for (auto& [id, picture] : pictures_) SDL_DestroyTexture(picture.texture);
    for (auto& [key, raster] : rasters_) SDL_DestroyTexture(raster.texture.texture);
}

int SpriteTextures::BucketSide(float drawnSide) {
    // Two sizes an octave: a raster is at most one and a half times the size it is drawn at.
    static constexpr int kSides[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072, kMaxSide};
    // The first side not below the drawn one wins: 0 gives 8, 128 stays 128 and 129 moves up to
    // 192.
    for (const int side : kSides)
        if (drawnSide <= static_cast<float>(side)) return side;
    return kMaxSide;
}

// A failed lookup or load is stored too, with a null document, so the disk is tried and the
// warning logged once per sprite. A lookup set later therefore has no effect on a sprite already
// asked for.
SpriteTextures::Art& SpriteTextures::ArtOf(engine::SpriteId sprite) {
    auto found = art_.find(sprite.value);
    if (found != art_.end()) return found->second;
    Art art;
    const std::filesystem::path file = lookup_ ? lookup_(sprite.name()) : std::filesystem::path();
    if (file.empty()) {
        engine::Log::Warning("sprite not found: \"" + sprite.name() + "\"");
    } else {
        std::string error;
        art.document = SvgDocument::Load(file, error);
        if (!art.document) engine::Log::Warning("sprite \"" + sprite.name() + "\": " + error);
    }
    return art_.emplace(sprite.value, std::move(art)).first->second;
}

const SpriteTextures::Texture* SpriteTextures::Find(engine::SpriteId sprite, engine::Vector2 drawnPixels) {
    if (!sprite) return nullptr;
    if (auto picture = pictures_.find(sprite.value); picture != pictures_.end()) return &picture->second;
    const Art& art = ArtOf(sprite);
    if (!art.document) return nullptr;
    // Drawn at the box's proportions, stretched as the box stretches it, each side at full resolution.
    const int width = BucketSide(std::abs(drawnPixels.x));
    const int height = BucketSide(std::abs(drawnPixels.y));
    auto raster = rasters_.find(RasterKey(sprite, width, height));
    if (raster != rasters_.end()) {
        // This stamp keeps Evict from destroying a texture whose pointer was handed out during
        // this frame.
        raster->second.lastFrame = frame_;
        return &raster->second.texture;
    }
    return Rasterize(sprite, *art.document, width, height);
}

const SpriteTextures::Texture* SpriteTextures::Rasterize(engine::SpriteId sprite, const SvgDocument& document, int width,
                                                         int height) {
    std::string error;
    if (!document.Rasterize(width, height, pixels_, error)) {
        engine::Log::Warning("sprite \"" + sprite.name() + "\": " + error);
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        engine::Log::Error(std::string("sprite texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, pixels_.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++rasterisations_;
    bytes_ += static_cast<std::size_t>(width) * height * 4;
    const bool opaque = std::all_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    // References into an unordered_map survive rehashing and the erasing of other elements, so
    // this one is still good after Evict, which skips it because it was just stamped with frame_.
    Raster& raster = rasters_[RasterKey(sprite, width, height)];
    raster = {{texture, width, height, true, opaque}, frame_};
    Evict();
    return &raster.texture;
}

void SpriteTextures::Evict() {
    // The budget can be exceeded: at the default 256 MiB four rasters of 4096 by 4096 fit, and a
    // fifth in the same frame stays as well. The excess goes when a later frame rasterises
    // something new.
    while (bytes_ > budget_) {
        auto oldest = rasters_.end();
        for (auto it = rasters_.begin(); it != rasters_.end(); ++it)
            if (it->second.lastFrame != frame_ && (oldest == rasters_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == rasters_.end()) return;  // all in use this frame
        bytes_ -= static_cast<std::size_t>(oldest->second.texture.width) * oldest->second.texture.height * 4;
        SDL_DestroyTexture(oldest->second.texture.texture);
        rasters_.erase(oldest);
    }
}

void SpriteTextures::SetPicture(engine::SpriteId sprite, int width, int height, std::span<const std::uint8_t> rgba) {
    if (!sprite || width <= 0 || height <= 0) return;
    // A shorter buffer would make SDL read past its end. The cast comes first so that the product
    // is computed in size_t, not int.
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return;
    Texture& picture = pictures_[sprite.value];
    // A new entry has a null texture and enters here. A picture of unchanged size keeps its
    // texture and just gets new pixels, which suits a camera feed.
    if (!picture.texture || picture.width != width || picture.height != height) {
        if (picture.texture) SDL_DestroyTexture(picture.texture);
        picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        picture.width = width;
        picture.height = height;
        if (!picture.texture) {
            engine::Log::Error(std::string("picture texture: ") + SDL_GetError());
            // Without an entry Find falls back to the sprite's art instead of returning a null
            // texture.
            pictures_.erase(sprite.value);
            return;
        }
        SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(picture.texture, nullptr, rgba.data(), width * 4);
}

void SpriteTextures::RemovePicture(engine::SpriteId sprite) {
    const auto it = pictures_.find(sprite.value);
    if (it == pictures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    pictures_.erase(it);
}

}  // namespace backends::sdl
