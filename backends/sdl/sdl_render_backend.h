// Draws the engine's draw lists with an SDL_Renderer (accelerated or software, so Xvfb works): sprites from
// cached SVG rasters tinted by colour and alpha modulation, turned about their pivot; rounded rectangles
// with soft edges; clipping; text in DejaVu Sans and WenQuanYi Micro Hei, one font per run of characters.
// Frames are drawn into a target texture and copied to the window, so the last frame can always be read
// back for a screenshot; the software renderer draws straight into the window's image, which keeps it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/sdl/drawn_size_copies.h"
#include "backends/sdl/font_set.h"
#include "backends/sdl/sprite_textures.h"
#include "backends/sdl/text_cache.h"
#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_FRect;

namespace backends::sdl {

class SdlRenderBackend : public engine::RenderBackend {
public:
    // renderer stays owned by the caller and must outlive the backend. Null with an error when the fonts
    // cannot be opened.
    static std::unique_ptr<SdlRenderBackend> Create(SDL_Renderer* renderer, const FontFiles& fonts, std::string& error);
    ~SdlRenderBackend() override;

    // How sprite names find their art files (the world's resource registry, usually).
    void SetSpriteFileLookup(SpriteTextures::FileLookup lookup) { sprites_.SetFileLookup(std::move(lookup)); }

    void BeginFrame(const engine::FrameSettings& settings) override;
    void Clear(engine::Color color) override;
    void DrawQuad(const engine::QuadCommand& quad) override;
    void DrawRoundedRect(const engine::RoundedRectCommand& rect) override;
    void DrawText(const engine::TextCommand& text) override;
    void SetClip(const engine::ClipCommand& clip) override;
    void EndFrame() override;

    engine::Vector2 MeasureText(std::string_view utf8, float pixelSize) override;
    void SetTexture(engine::SpriteId id, int width, int height, std::span<const std::uint8_t> rgba) override;
    void ReleaseTexture(engine::SpriteId id) override;
    bool ReadPixels(engine::PixelBuffer& out) override;

    // Shows the last frame again (a displayed frame in which nothing was drawn), keeping the display's pace.
    void PresentAgain();

    const SpriteTextures& sprites() const { return sprites_; }
    const TextCache& texts() const { return texts_; }
    const DrawnSizeCopies* drawnSizeCopies() const { return copies_.get(); }  // software renderer only
    FontSet& fonts() { return fonts_; }
    std::int64_t framesShown() const { return framesShown_; }

private:
    SdlRenderBackend(SDL_Renderer* renderer, FontSet fonts);

    bool EnsureTarget(int width, int height);
    engine::Vector2 ToOutput(engine::Vector2 point) const;  // draw-list pixels (y up) → output pixels (y down)
    void FillBox(const SDL_FRect& box, engine::Color color);
    void FillPolygon(std::span<const engine::Vector2> outline, engine::Color color);
    void Present();

    SDL_Renderer* renderer_;
    FontSet fonts_;
    SpriteTextures sprites_;
    TextCache texts_;
    std::unique_ptr<DrawnSizeCopies> copies_;  // null where the renderer scales in hardware
    SDL_Texture* target_ = nullptr;  // null when the renderer has no render targets: drawing goes to the window
    bool windowKeepsFrame_ = false;  // software renderer: frames are drawn straight into the window's image
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    float scaleX_ = 1;  // output pixels per draw-list pixel
    float scaleY_ = 1;
    float screenHeight_ = 0;
    bool inFrame_ = false;
    bool haveFrame_ = false;
    std::int64_t framesShown_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<engine::Vector2> outline_;
};

}  // namespace backends::sdl
