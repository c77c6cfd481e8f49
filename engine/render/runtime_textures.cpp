/*
 * Keeps a table from texture id to sprite id and size, while the pixels go to whichever backend
 * the world's RenderSystem holds at that moment. Create and Replace check the input first, then
 * pass through Send, which records the upload and forwards it. Art entries share the table but
 * never upload or free a picture. Texture ids only count up, whereas sprite ids are recycled after
 * Release.
 */
#include "engine/render/runtime_textures.h"

#include <string>

#include "engine/render/render_system.h"

namespace engine {

bool RuntimeTextures::Acceptable(int width, int height, std::span<const std::uint8_t> rgba) {
    // Bounding the sides first keeps the product small: at most 4096 × 4096 × 4 = 67,108,864
    // bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    return rgba.size() >= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

RenderBackend* RuntimeTextures::Backend() const {
    const auto* render = world_.FindService<RenderSystem>();
    return render ? render->backend() : nullptr;
}

TextureId RuntimeTextures::Create(int width, int height, std::span<const std::uint8_t> rgba) {
    if (!Acceptable(width, height, rgba)) return 0;
    Entry entry;
    // Reusing a released sprite id matters because the name table behind SpriteId::Of never
    // shrinks.
    if (!freeSprites_.empty()) {
        entry.sprite = freeSprites_.back();
        freeSprites_.pop_back();
    } else {
        // A name no art file has; interned once per texture slot, never per frame.
        entry.sprite = SpriteId::Of("#runtime-texture/" + std::to_string(++nextSprite_));
    }
    entry.width = width;
    entry.height = height;
    const TextureId id = nextId_++;
    textures_.emplace(id, entry);
    Send(entry, id, rgba);
    return id;
}

TextureId RuntimeTextures::OfSprite(std::string_view spriteName) {
    const SpriteId sprite = SpriteId::Of(spriteName);
    if (!sprite) return 0;
    if (const auto it = artIds_.find(sprite.value); it != artIds_.end()) return it->second;
    const TextureId id = nextId_++;
    textures_.emplace(id, Entry{sprite, 0, 0, true});
    artIds_.emplace(sprite.value, id);
    return id;
}

bool RuntimeTextures::Replace(TextureId id, int width, int height, std::span<const std::uint8_t> rgba) {
    const auto it = textures_.find(id);
    // All checks come before the size is written, so a refused call leaves the entry as it was.
    if (it == textures_.end() || it->second.art || !Acceptable(width, height, rgba)) return false;
    it->second.width = width;
    it->second.height = height;
    Send(it->second, id, rgba);
    return true;
}

void RuntimeTextures::Release(TextureId id) {
    const auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // An art sprite id stays off the free list; otherwise a later Create could upload its pixels
    // over that art's id.
    if (it->second.art) {
        artIds_.erase(it->second.sprite.value);
    } else {
        if (RenderBackend* backend = Backend()) backend->ReleaseTexture(it->second.sprite);
        freeSprites_.push_back(it->second.sprite);
    }
    textures_.erase(it);
    if (lastUpload_.id == id) lastUpload_ = {};
}

Vector2 RuntimeTextures::Size(TextureId id) const {
    const auto it = textures_.find(id);
    if (it == textures_.end()) return {};
    return {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

SpriteId RuntimeTextures::SpriteOf(TextureId id) const {
    const auto it = textures_.find(id);
    return it == textures_.end() ? SpriteId{} : it->second.sprite;
}

// Expects pixels that passed Acceptable, since it takes width × height × 4 bytes unchecked: 24 for
// a 2 × 3 picture. Extra bytes are dropped. The copy is kept even without a backend.
void RuntimeTextures::Send(const Entry& entry, TextureId id, std::span<const std::uint8_t> rgba) {
    const std::size_t bytes = static_cast<std::size_t>(entry.width) * entry.height * 4;
    lastUpload_.id = id;
    lastUpload_.pixels.width = entry.width;
    lastUpload_.pixels.height = entry.height;
    lastUpload_.pixels.rgba.assign(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(bytes));
    if (RenderBackend* backend = Backend()) backend->SetTexture(entry.sprite, entry.width, entry.height, rgba.first(bytes));
}

}  // namespace engine
