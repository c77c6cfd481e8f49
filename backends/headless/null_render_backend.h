// The headless renderer: draws nothing, counts what it was asked to draw (tests read the counts).
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/render/render_backend.h"

namespace backends::headless {

class NullRenderBackend : public engine::RenderBackend {
public:
    struct Counts {
        std::int64_t frames = 0;  // EndFrame calls
        std::int64_t clears = 0;
        std::int64_t quads = 0;
        std::int64_t roundedRects = 0;
        std::int64_t texts = 0;
        std::int64_t clips = 0;
        std::int64_t commands() const { return clears + quads + roundedRects + texts + clips; }
    };

    void BeginFrame(const engine::FrameSettings& settings) override;
    void Clear(engine::Color color) override;
    void DrawQuad(const engine::QuadCommand& quad) override;
    void DrawRoundedRect(const engine::RoundedRectCommand& rect) override;
    void DrawText(const engine::TextCommand& text) override;
    void SetClip(const engine::ClipCommand& clip) override;
    void EndFrame() override;

    // A fixed estimate: each character 0.6 of the size wide (1.0 for wide East Asian ones), lines 1.2 high.
    engine::Vector2 MeasureText(std::string_view utf8, float pixelSize) override;
    // Pictures are not kept: only their count and the size each live one has.
    void SetTexture(engine::SpriteId id, int width, int height, std::span<const std::uint8_t> rgba) override;
    void ReleaseTexture(engine::SpriteId id) override;
    bool ReadPixels(engine::PixelBuffer& out) override;

    const Counts& total() const { return total_; }      // since construction
    const Counts& lastFrame() const { return last_; }   // the last frame ended
    const engine::FrameSettings& lastSettings() const { return settings_; }
    bool inFrame() const { return inFrame_; }
    int texturesSet() const { return texturesSet_; }
    // Width and height of a live picture; {0, 0} when none is set for the id.
    engine::Vector2 TextureSize(engine::SpriteId id) const;
    std::size_t liveTextures() const { return textureSizes_.size(); }
    // Quads drawn in the last frame whose sprite was a picture set from pixels.
    std::int64_t texturedQuadsLastFrame() const { return texturedQuadsLast_; }
    // Commands that came outside BeginFrame / EndFrame (a broken caller).
    std::int64_t strayCommands() const { return stray_; }

private:
    void Count(std::int64_t Counts::*field);

    Counts total_;
    Counts current_;
    Counts last_;
    engine::FrameSettings settings_;
    bool inFrame_ = false;
    int texturesSet_ = 0;
    std::unordered_map<std::uint32_t, engine::Vector2> textureSizes_;
    std::int64_t texturedQuads_ = 0;
    std::int64_t texturedQuadsLast_ = 0;
    std::int64_t stray_ = 0;
};

}  // namespace backends::headless
