// Copies of sprite rasters at exactly the size they are drawn, for SDL's software renderer. There a scaled
// draw that is tinted or blended first stretches the picture into a new surface (two allocations and a pass
// over every pixel, every time) and only then blends it; a copy at the drawn size is blended straight away.
// A copy is what that stretch makes (the renderer's own linear filter, once), so the picture looks the same.
//
// A picture drawn mirrored and unturned gets a mirrored copy (the pixels of the copy, swapped), so it too is
// copied straight rather than mirrored afresh each time.
//
// A picture drawn turned gets a turned copy (made once from its copy at the drawn size, smoothed; its box
// snapped to whole pixels), drawn straight afterwards: a turn that moves in fixed steps costs what an unturned
// picture costs, where SDL would turn it through a new surface every frame.
//
// A size gets its copy once it is drawn in two frames running: sizes that a tween changes every frame keep
// being drawn scaled, and cost no copies. Copies not drawn for a while go, and past the memory budget the
// least recently drawn go first; copies drawn in the current frame always stay.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/sprite_id.h"

namespace backends::sdl {

class DrawnSizeCopies {
public:
    struct Limits {
        std::size_t bytes = 96u << 20;
        // A copy not drawn in this many frames goes: longer than a bobbing turn takes to come back to an angle.
        std::uint64_t idleFrames = 300;
    };

    // How a copy is drawn. A copied one (opaque art in full alpha) is kept in the format of the image it is
    // drawn into, so drawing it is a plain copy of rows rather than a conversion of every pixel.
    enum class Use : std::uint8_t { Blended, Copied };

    // copiedFormat: the pixel format of what frames are drawn into.
    DrawnSizeCopies(SDL_Renderer* renderer, Uint32 copiedFormat, Limits limits);
    DrawnSizeCopies(SDL_Renderer* renderer, Uint32 copiedFormat) : DrawnSizeCopies(renderer, copiedFormat, Limits{}) {}
    ~DrawnSizeCopies();
    DrawnSizeCopies(const DrawnSizeCopies&) = delete;
    DrawnSizeCopies& operator=(const DrawnSizeCopies&) = delete;

    // The copy of the source part of a sprite's raster (rasterWidth × rasterHeight, never changed once
    // made) at width × height pixels; null while there is none. Making one draws with the renderer: the
    // render target and its clip are put back as they were.
    // flip: SDL_RendererFlip bits, for a mirrored copy.
    SDL_Texture* Find(engine::SpriteId sprite, SDL_Texture* raster, int rasterWidth, int rasterHeight, const SDL_Rect& source,
                      int width, int height, Use use = Use::Blended, int flip = 0);
    // A turned copy of the copy that Find gives for the same arguments, turned by angle degrees (clockwise,
    // as SDL turns) about the point centreX, centreY of the width × height box; null while there is none.
    // Drawn unturned at the box's snapped top-left plus offsetX, offsetY, it gives the turned picture.
    struct Turned {
        SDL_Texture* texture = nullptr;
        int offsetX = 0, offsetY = 0, width = 0, height = 0;
    };
    Turned FindTurned(engine::SpriteId sprite, SDL_Texture* raster, int rasterWidth, int rasterHeight, const SDL_Rect& source,
                      int width, int height, float angle, float centreX, float centreY);
    // A new frame: copies drawn from now on are this frame's; idle ones go.
    void BeginFrame();
    void Clear();

    std::size_t size() const { return copies_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::int64_t made() const { return made_; }  // copies made since construction

private:
    struct Key {
        std::uint32_t sprite = 0;
        std::uint16_t rasterWidth = 0, rasterHeight = 0;
        std::uint16_t x = 0, y = 0, sourceWidth = 0, sourceHeight = 0;
        std::uint16_t width = 0, height = 0;
        Use use = Use::Blended;
        std::uint8_t flip = 0;
        float angle = 0, centreX = 0, centreY = 0;  // a turned copy's turn
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastFrame = 0;
        int offsetX = 0, offsetY = 0, width = 0, height = 0;  // a turned copy's place and size
    };
    // Sizes drawn recently without a copy, in a fixed table of sets of four (a full set forgets its oldest):
    // asking for a size that changes every frame allocates nothing.
    struct Sighting {
        Key key;
        std::uint64_t frame = 0;
    };
    static constexpr std::size_t kSightingWays = 4;
    static constexpr std::size_t kSightings = 1024;

    std::optional<Key> KeyOf(engine::SpriteId sprite, SDL_Texture* raster, int rasterWidth, int rasterHeight,
                             const SDL_Rect& source, int width, int height, Use use, int flip) const;
    // Whether a key without a copy has been drawn two frames running (it is then forgotten), else noted.
    bool SeenLastFrame(const Key& key);
    SDL_Texture* Make(const Key& key, SDL_Texture* raster, const SDL_Rect& source);
    const Copy* MakeTurned(const Key& key, SDL_Texture* upright);
    void Keep(const Key& key, const Copy& copy);
    SDL_Texture* Stretch(const Key& key, SDL_Texture* raster, const SDL_Rect& source);
    SDL_Texture* Mirror(SDL_Texture* copy, const Key& key);
    // A copy's pixels into pixels_, in the given format.
    bool ReadCopy(SDL_Texture* copy, Uint32 format, int width, int height);
    void Trim();

    SDL_Renderer* renderer_;
    Uint32 copiedFormat_;
    Limits limits_;
    std::unordered_map<Key, Copy, KeyHash> copies_;
    std::array<Sighting, kSightings> sightings_{};
    std::vector<std::uint32_t> pixels_;  // a copy's pixels while it is mirrored
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::int64_t made_ = 0;
};

}  // namespace backends::sdl
