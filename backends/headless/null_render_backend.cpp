/*
 * Counts draw commands in place of drawing them. BeginFrame clears the current frame's tally, the
 * draw calls add to it and to the running total through Count, and EndFrame copies it to where
 * tests read it. Texture calls keep only sizes, which DrawQuad looks up to tell quads with a known
 * picture from the rest.
 */
#include "backends/headless/null_render_backend.h"

namespace backends::headless {

void NullRenderBackend::BeginFrame(const engine::FrameSettings& settings) {
    settings_ = settings;
    current_ = {};
    texturedQuads_ = 0;
    inFrame_ = true;
}

// A command between frames still counts: it stays in the total, while the next BeginFrame wipes it
// from current_.
void NullRenderBackend::Count(std::int64_t Counts::*field) {
    if (!inFrame_) ++stray_;
    ++(current_.*field);
    ++(total_.*field);
}

void NullRenderBackend::Clear(engine::Color) { Count(&Counts::clears); }
void NullRenderBackend::DrawQuad(const engine::QuadCommand& quad) {
    Count(&Counts::quads);
    if (quad.sprite && textureSizes_.contains(quad.sprite.value)) ++texturedQuads_;
}
void NullRenderBackend::DrawRoundedRect(const engine::RoundedRectCommand&) { Count(&Counts::roundedRects); }
void NullRenderBackend::DrawText(const engine::TextCommand&) { Count(&Counts::texts); }
void NullRenderBackend::SetClip(const engine::ClipCommand&) { Count(&Counts::clips); }

void NullRenderBackend::EndFrame() {
    if (!inFrame_) ++stray_;
    inFrame_ = false;
    current_.frames = 1;
    ++total_.frames;
    last_ = current_;
    texturedQuadsLast_ = texturedQuads_;
}

engine::Vector2 NullRenderBackend::MeasureText(std::string_view utf8, float pixelSize) {
    float width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the lead byte's payload bits. For E4 B8 AD the length is 3 and the mask
        // 0x0F, so 4, 0x38 and 0x2D join to 0x4E2D, which is 1.0 wide.
        char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        width += (codePoint >= 0x2E80 ? 1.0f : 0.6f) * pixelSize;
        i += length;
    }
    return {width, 1.2f * pixelSize};
}

void NullRenderBackend::SetTexture(engine::SpriteId id, int width, int height, std::span<const std::uint8_t> rgba) {
    ++texturesSet_;
    // A refused call has already been counted, and a size stored earlier for the id stays.
    if (!id || width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return;
    textureSizes_[id.value] = {static_cast<float>(width), static_cast<float>(height)};
}

void NullRenderBackend::ReleaseTexture(engine::SpriteId id) { textureSizes_.erase(id.value); }

engine::Vector2 NullRenderBackend::TextureSize(engine::SpriteId id) const {
    const auto it = textureSizes_.find(id.value);
    return it == textureSizes_.end() ? engine::Vector2{} : it->second;
}

bool NullRenderBackend::ReadPixels(engine::PixelBuffer&) { return false; }

}  // namespace backends::headless
