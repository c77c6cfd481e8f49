// Textures made at run time from pixels (QR codes, photos, camera frames, ad pictures): the owner makes one
// from RGBA rows, gets a TextureId for a RawImage, replaces its pixels whenever it likes and releases it
// when done. The pictures live in the render backend (RenderSystem's, looked up on every call, so a
// backend attached later gets the pictures uploaded from then on); this service hands out the ids and
// remembers each texture's size.
//
// Lifetime: a texture lives until Release, whatever the scenes do; whoever made it releases it (usually in
// its component's OnDestroy). Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_id.h"
#include "engine/ui/raw_image.h"

namespace engine {

class RuntimeTextures : public WorldService {
public:
    explicit RuntimeTextures(World& world) : world_(world) {}

    // A new texture of width × height from RGBA rows from the top (width × height × 4 bytes). 0 when the
    // size is not positive, larger than kMaxSide, or fewer bytes are given.
    TextureId Create(int width, int height, std::span<const std::uint8_t> rgba);
    // New pixels for a texture, of the same or another size. False (nothing changed) for an unknown id or
    // pixels Create would refuse.
    bool Replace(TextureId id, int width, int height, std::span<const std::uint8_t> rgba);
    // An id that draws a named art sprite (built-in pictures in a RawImage); one per name, made on first use
    // and kept. It has no pixels of its own: Replace refuses it and its size is {0, 0}.
    TextureId OfSprite(std::string_view spriteName);
    // The texture goes; its id is never given out again. An unknown id or 0 is ignored.
    void Release(TextureId id);

    bool Has(TextureId id) const { return textures_.contains(id); }
    // Width and height in pixels; {0, 0} for an unknown id.
    Vector2 Size(TextureId id) const;
    // What draw commands name the texture by (none for an unknown id). Draw passes call this per frame.
    SpriteId SpriteOf(TextureId id) const;
    std::size_t count() const { return textures_.size(); }

    // The pixels of the last Create or Replace, kept so tests without a window can look at what was shown.
    struct Upload {
        TextureId id = 0;
        PixelBuffer pixels;
    };
    const Upload& lastUpload() const { return lastUpload_; }

    static constexpr int kMaxSide = 4096;

private:
    struct Entry {
        SpriteId sprite;
        int width = 0;
        int height = 0;
        bool art = false;  // names an art sprite: no picture in the backend
    };

    static bool Acceptable(int width, int height, std::span<const std::uint8_t> rgba);
    void Send(const Entry& entry, TextureId id, std::span<const std::uint8_t> rgba);
    RenderBackend* Backend() const;

    World& world_;
    std::unordered_map<TextureId, Entry> textures_;
    std::unordered_map<std::uint32_t, TextureId> artIds_;  // sprite id -> its OfSprite texture
    std::vector<SpriteId> freeSprites_;  // sprite ids of released textures, reused so names stay few
    std::uint32_t nextSprite_ = 0;
    TextureId nextId_ = 1;
    Upload lastUpload_;
};

}  // namespace engine
