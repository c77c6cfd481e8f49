/*
 * Caches sprites already stretched, mirrored or turned to the size they are drawn at, as textures
 * keyed by everything that shapes their pixels. A request that finds no copy is noted as a
 * sighting, and a copy is made only when the same request comes in the following frame, so sizes
 * that change every frame cost no textures. Turned copies are computed on the CPU from an upright
 * copy already in the cache. BeginFrame has to run once a frame, because sightings, idle time and
 * eviction all compare against frame_. Copies leave when they have been idle too long or when the
 * byte budget is exceeded.
 */
#include "backends/sdl/drawn_size_copies.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/log/log.h"

namespace backends::sdl {
namespace {

// Sides past this are drawn scaled: a copy would cost more memory than the stretch costs time.
constexpr int kLargestSide = 4096;

}  // namespace

// Each field is mixed in by xor and then multiplied, so order matters: 64 by 32 and 32 by 64 hash
// differently. Floats go in by their bit patterns. The closing shift brings high bits down into
// the low ones. A new field of the key that shapes the pixels belongs here and in the comparison.
std::size_t DrawnSizeCopies::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.sprite * 0x9E3779B97F4A7C15ull;
    for (const std::uint16_t v : {k.rasterWidth, k.rasterHeight, k.x, k.y, k.sourceWidth, k.sourceHeight, k.width, k.height})
        h = (h ^ v) * 0x100000001B3ull;
    h = (h ^ static_cast<std::uint64_t>(k.use)) * 0x100000001B3ull;
    h = (h ^ k.flip) * 0x100000001B3ull;
    for (const float v : {k.angle, k.centreX, k.centreY}) h = (h ^ std::bit_cast<std::uint32_t>(v)) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

DrawnSizeCopies::DrawnSizeCopies(SDL_Renderer* renderer, Uint32 copiedFormat, Limits limits)
    : renderer_(renderer), copiedFormat_(copiedFormat), limits_(limits) {
    copies_.reserve(512);
}

// The renderer must still exist at this point, since SDL_DestroyRenderer frees its textures
// itself.
DrawnSizeCopies::~DrawnSizeCopies() { Clear(); }

// Sightings go too, so each picture must again be asked for in two frames running before it gets a
// copy. The frame counter runs on.
void DrawnSizeCopies::Clear() {
    for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
    copies_.clear();
    sightings_.fill({});
    bytes_ = 0;
}

// Gives no key for anything that cannot be copied: a missing raster, empty sizes, or a source
// reaching outside the raster. The limit of 4096 a side also makes the narrowing to 16 bits
// lossless. Angle and centre are left at their defaults, which marks an upright copy.
std::optional<DrawnSizeCopies::Key> DrawnSizeCopies::KeyOf(engine::SpriteId sprite, SDL_Texture* raster, int rasterWidth,
                                                           int rasterHeight, const SDL_Rect& source, int width, int height,
                                                           Use use, int flip) const {
    if (!raster || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) return std::nullopt;
    if (source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 || rasterWidth > kLargestSide ||
        rasterHeight > kLargestSide || source.x + source.w > rasterWidth || source.y + source.h > rasterHeight)
        return std::nullopt;
    const auto side = [](int v) { return static_cast<std::uint16_t>(v); };
    return Key{sprite.value,    side(rasterWidth), side(rasterHeight), side(source.x), side(source.y),
               side(source.w),  side(source.h),    side(width),        side(height), use,
               static_cast<std::uint8_t>(flip & (SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL))};
}

// Asked for in frame 10 and again in frame 11, a key returns true and its slot is freed, as a copy
// is about to be made. Asked for in 10 and then 12, it is only stamped anew with 12.
bool DrawnSizeCopies::SeenLastFrame(const Key& key) {
    // The remainder picks a set and the multiplication gives its first slot; a key is looked for
    // only within that set.
    Sighting* set = &sightings_[KeyHash{}(key) % (kSightings / kSightingWays) * kSightingWays];
    Sighting* seen = nullptr;
    for (std::size_t i = 0; i < kSightingWays && !seen; ++i)
        if (set[i].key == key) seen = &set[i];
    if (seen && seen->frame + 1 == frame_) {
        *seen = {};
        return true;
    }
    // A full set gives up its oldest sighting. The key that loses its place merely waits longer
    // for its copy.
    if (!seen) seen = std::min_element(set, set + kSightingWays, [](const Sighting& a, const Sighting& b) { return a.frame < b.frame; });
    // First seen, seen again this frame (a tile drawn twice), or seen long ago: this frame counts.
    *seen = {key, frame_};
    return false;
}

// Null means there is no copy to draw this time: the request has no key, was not seen last frame,
// or its copy could not be made. The texture stays owned by the cache. After a failure the
// sighting is gone, so the next try comes two frames later at the earliest.
SDL_Texture* DrawnSizeCopies::Find(engine::SpriteId sprite, SDL_Texture* raster, int rasterWidth, int rasterHeight,
                                   const SDL_Rect& source, int width, int height, Use use, int flip) {
    const std::optional<Key> key = KeyOf(sprite, raster, rasterWidth, rasterHeight, source, width, height, use, flip);
    if (!key) return nullptr;
    if (auto found = copies_.find(*key); found != copies_.end()) {
        found->second.lastFrame = frame_;
        return found->second.texture;
    }
    return SeenLastFrame(*key) ? Make(*key, raster, source) : nullptr;
}

// Needs the upright copy in the cache first; Find with Use::Blended and no flip makes it and
// renews its lastFrame, which this method does not do. An empty result means there is nothing to
// draw from here. Flip must be 0 because ReadCopy needs a render-target texture, which Stretch
// creates and Mirror does not.
DrawnSizeCopies::Turned DrawnSizeCopies::FindTurned(engine::SpriteId sprite, SDL_Texture* raster, int rasterWidth,
                                                    int rasterHeight, const SDL_Rect& source, int width, int height,
                                                    float angle, float centreX, float centreY) {
    std::optional<Key> key = KeyOf(sprite, raster, rasterWidth, rasterHeight, source, width, height, Use::Blended, 0);
    // A NaN never equals itself, so a key holding one could not be found again.
    if (!key || !std::isfinite(angle) || !std::isfinite(centreX) || !std::isfinite(centreY)) return {};
    const auto upright = copies_.find(*key);
    if (upright == copies_.end()) return {};
    key->angle = angle, key->centreX = centreX, key->centreY = centreY;
    const Copy* copy = nullptr;
    if (auto found = copies_.find(*key); found != copies_.end()) {
        found->second.lastFrame = frame_;
        copy = &found->second;
    } else if (SeenLastFrame(*key)) {
        copy = MakeTurned(*key, upright->second.texture);
    }
    if (!copy) return {};
    return {copy->texture, copy->offsetX, copy->offsetY, copy->width, copy->height};
}

SDL_Texture* DrawnSizeCopies::Make(const Key& key, SDL_Texture* raster, const SDL_Rect& source) {
    SDL_Texture* copy = Stretch(key, raster, source);
    // Mirror takes over the stretched texture and destroys it whether or not it succeeds, so
    // nothing is left to free here.
    if (copy && key.flip) copy = Mirror(copy, key);
    if (!copy) return nullptr;
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);  // a turned copy is smoothed as the raster would be

    // The budget counts four bytes a pixel: a 100 by 50 copy costs 20000.
    Keep(key, {copy, static_cast<std::size_t>(key.width) * key.height * 4, frame_});
    return copy;
}

// The key must not be in the map yet, as overwriting an entry would lose its texture and count its
// bytes twice. The new copy carries the current frame, so Trim passes over it.
void DrawnSizeCopies::Keep(const Key& key, const Copy& copy) {
    copies_[key] = copy;
    bytes_ += copy.bytes;
    ++made_;
    Trim();
}

// Turns the upright picture in memory and stores the result with its offset from the box's corner.
// The pixels are read before Keep runs, so it does not matter if Trim then evicts the upright
// copy.
const DrawnSizeCopies::Copy* DrawnSizeCopies::MakeTurned(const Key& key, SDL_Texture* upright) {
    const int width = key.width, height = key.height;
    // The upright copy's pixels, premultiplied for smoothing.
    if (!ReadCopy(upright, SDL_PIXELFORMAT_ARGB8888, width, height)) {
        engine::Log::Warning(std::string("turned sprite copy: ") + SDL_GetError());
        return nullptr;
    }
    // Colours are weighted by alpha before mixing, so that the hidden colour of clear pixels does
    // not bleed into the edges.
    std::vector<std::array<float, 4>> premultiplied(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Uint32 v = pixels_[i];
        const float a = static_cast<float>(v >> 24) / 255.0f;
        premultiplied[i] = {static_cast<float>((v >> 16) & 255) * a, static_cast<float>((v >> 8) & 255) * a,
                            static_cast<float>(v & 255) * a, a};
    }

    // Where the box's corners go, in box pixels: the copy spans them and a pixel more on each side.
    const double turn = static_cast<double>(key.angle) * std::numbers::pi / 180.0;
    const float cosine = static_cast<float>(std::cos(turn)), sine = static_cast<float>(std::sin(turn));
    // Starting from the centre of the turn keeps that point inside the bounds, even when it lies
    // outside the picture.
    float left = key.centreX, right = left, top = key.centreY, bottom = top;
    for (const auto& [x, y] : {std::pair{0, 0}, {width, 0}, {0, height}, {width, height}}) {
        const float dx = static_cast<float>(x) - key.centreX, dy = static_cast<float>(y) - key.centreY;
        const float tx = key.centreX + dx * cosine - dy * sine, ty = key.centreY + dx * sine + dy * cosine;
        left = std::min(left, tx), right = std::max(right, tx), top = std::min(top, ty), bottom = std::max(bottom, ty);
    }
    // A 10 by 4 box turned 90 degrees about (5, 2) spans x 3 to 7 and y -3 to 7. With the margin,
    // x0 is 2 and y0 is -4, and the copy is 6 by 12.
    const int x0 = static_cast<int>(std::floor(left)) - 1, y0 = static_cast<int>(std::floor(top)) - 1;
    const int turnedWidth = static_cast<int>(std::ceil(right)) + 1 - x0, turnedHeight = static_cast<int>(std::ceil(bottom)) + 1 - y0;
    if (turnedWidth > kLargestSide || turnedHeight > kLargestSide) return nullptr;

    // Each pixel of the copy samples the upright picture where the turn brings it from, between its four
    // nearest pixels; outside the picture is clear, so the edges come out smoothed.
    const auto at = [&](int x, int y) -> std::array<float, 4> {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        return premultiplied[static_cast<std::size_t>(y) * width + x];
    };
    std::vector<Uint32> turned(static_cast<std::size_t>(turnedWidth) * turnedHeight);
    for (int y = 0; y < turnedHeight; ++y) {
        for (int x = 0; x < turnedWidth; ++x) {
            const float dx = static_cast<float>(x0 + x) + 0.5f - key.centreX, dy = static_cast<float>(y0 + y) + 0.5f - key.centreY;
            // This is the inverse turn, from copy to picture. Adding a half measures from the
            // pixel's centre and taking it off returns to pixel indices, so at angle 0 a pixel
            // samples exactly itself.
            const float u = key.centreX + dx * cosine + dy * sine - 0.5f, v = key.centreY - dx * sine + dy * cosine - 0.5f;
            // Floor and not a plain cast, which rounds towards zero: -0.3 must give pixel -1 with
            // fraction 0.7, or the left and top edges would not fade.
            const int ux = static_cast<int>(std::floor(u)), vy = static_cast<int>(std::floor(v));
            const float fx = u - static_cast<float>(ux), fy = v - static_cast<float>(vy);
            const auto p00 = at(ux, vy), p10 = at(ux + 1, vy), p01 = at(ux, vy + 1), p11 = at(ux + 1, vy + 1);
            std::array<float, 4> mixed{};
            for (std::size_t c = 0; c < 4; ++c)
                mixed[c] = (p00[c] * (1 - fx) + p10[c] * fx) * (1 - fy) + (p01[c] * (1 - fx) + p11[c] * fx) * fy;
            const float a = mixed[3];
            // The pixel stays clear, and the division below is spared a zero.
            if (a <= 0) continue;
            const auto channel = [&](float premultipliedValue) {
                // Blending expects colours not weighted by alpha, so the weight is divided out.
                // Halfway between opaque red and clear, red is 127.5 and alpha 0.5, which gives
                // red 255 at alpha 128.
                return static_cast<Uint32>(std::clamp(std::lround(premultipliedValue / a), 0l, 255l));
            };
            turned[static_cast<std::size_t>(y) * turnedWidth + x] = static_cast<Uint32>(std::lround(a * 255.0f)) << 24 |
                                                                    channel(mixed[0]) << 16 | channel(mixed[1]) << 8 | channel(mixed[2]);
        }
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, turnedWidth, turnedHeight);
    if (!texture) {
        engine::Log::Warning(std::string("turned sprite copy: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, turned.data(), turnedWidth * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    Keep(key, {texture, turned.size() * 4, frame_, x0, y0, turnedWidth, turnedHeight});
    // Looked up again because Keep stores its own copy of the entry, and the caller needs a
    // pointer into the map.
    const auto kept = copies_.find(key);
    return kept == copies_.end() ? nullptr : &kept->second;
}

// Draws the source part over the whole of a new target texture. It runs in the middle of a frame,
// so the renderer and the raster must leave in the state they came in, on failure too.
SDL_Texture* DrawnSizeCopies::Stretch(const Key& key, SDL_Texture* raster, const SDL_Rect& source) {
    const Uint32 format = key.use == Use::Copied ? copiedFormat_ : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* copy = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, key.width, key.height);
    if (!copy) {
        engine::Log::Warning(std::string("sprite copy at its drawn size: ") + SDL_GetError());
        return nullptr;
    }
    // The frame being drawn goes on after the copy: keep its target, clip and the raster's draw state.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(raster, &blend);
    SDL_GetTextureColorMod(raster, &r, &g, &b);
    SDL_GetTextureAlphaMod(raster, &a);

    // Copied as it is (no blending, no tint) and stretched with the raster's own filter.
    SDL_SetTextureBlendMode(raster, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(raster, 255, 255, 255);
    SDL_SetTextureAlphaMod(raster, 255);
    // With no blending the copy overwrites every pixel of the new texture, so it needs no clearing
    // first.
    const bool drawn = SDL_SetRenderTarget(renderer_, copy) == 0 && SDL_RenderCopy(renderer_, raster, &source, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
    // Set after the target is back, because switching targets changes which clip is in effect.
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetTextureBlendMode(raster, blend);
    SDL_SetTextureColorMod(raster, r, g, b);
    SDL_SetTextureAlphaMod(raster, a);
    if (!drawn) {
        engine::Log::Warning(std::string("sprite copy at its drawn size: ") + SDL_GetError());
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

// Fills the shared pixels_ buffer, which holds the result only until the next call. The texture
// must be a render target and the format 32 bits a pixel, as the buffer and the pitch assume.
bool DrawnSizeCopies::ReadCopy(SDL_Texture* copy, Uint32 format, int width, int height) {
    // The frame being drawn goes on after: its target and clip are put back.
    pixels_.resize(static_cast<std::size_t>(width) * height);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool read = SDL_SetRenderTarget(renderer_, copy) == 0 &&
                      SDL_RenderReadPixels(renderer_, nullptr, format, pixels_.data(), width * 4) == 0;
    SDL_SetRenderTarget(renderer_, target);
    if (clipped) SDL_RenderSetClipRect(renderer_, &clip);
    return read;
}

SDL_Texture* DrawnSizeCopies::Mirror(SDL_Texture* copy, const Key& key) {
    // The copy's own pixels, swapped side for side or top for bottom: what mirroring it when drawn gives.
    Uint32 format = 0;
    SDL_QueryTexture(copy, &format, nullptr, nullptr, nullptr);
    const int width = key.width, height = key.height;
    const bool read = ReadCopy(copy, format, width, height);
    // The stretched copy is finished with once read, so it goes before the result is checked and
    // no path leaks it.
    SDL_DestroyTexture(copy);
    SDL_Texture* mirrored = read ? SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, width, height) : nullptr;
    if (!mirrored) {
        engine::Log::Warning(std::string("mirrored sprite copy: ") + SDL_GetError());
        return nullptr;
    }
    if (key.flip & SDL_FLIP_HORIZONTAL)
        for (int y = 0; y < height; ++y) std::reverse(pixels_.begin() + y * width, pixels_.begin() + (y + 1) * width);
    // Half the rows are swapped with their opposites: with 5 rows, 0 with 4 and 1 with 3, while
    // the middle one stays.
    if (key.flip & SDL_FLIP_VERTICAL)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels_.begin() + y * width, pixels_.begin() + (y + 1) * width, pixels_.begin() + (height - 1 - y) * width);
    SDL_UpdateTexture(mirrored, nullptr, pixels_.data(), width * 4);
    return mirrored;
}

void DrawnSizeCopies::BeginFrame() {
    ++frame_;
    // Idle copies are looked for about twice a second; the budget is kept as copies are made.
    if (frame_ % 32 != 0) return;
    for (auto it = copies_.begin(); it != copies_.end();) {
        // With a limit of 60 idle frames, a copy last used in frame 100 is past it from frame 161
        // and goes at the next sweep, frame 192.
        if (it->second.lastFrame + limits_.idleFrames < frame_) {
            bytes_ -= it->second.bytes;
            SDL_DestroyTexture(it->second.texture);
            it = copies_.erase(it);
        } else {
            ++it;
        }
    }
}

// Evicts the least recently used copies until the budget holds. Copies used in this frame are
// spared, since their textures have been handed out for drawing, so the total may stay above the
// budget for a while.
void DrawnSizeCopies::Trim() {
    while (bytes_ > limits_.bytes) {
        auto oldest = copies_.end();
        for (auto it = copies_.begin(); it != copies_.end(); ++it)
            if (it->second.lastFrame != frame_ && (oldest == copies_.end() || it->second.lastFrame < oldest->second.lastFrame))
                oldest = it;
        if (oldest == copies_.end()) return;  // every copy is in this frame
        bytes_ -= oldest->second.bytes;
        SDL_DestroyTexture(oldest->second.texture);
        copies_.erase(oldest);
    }
}

}  // namespace backends::sdl
