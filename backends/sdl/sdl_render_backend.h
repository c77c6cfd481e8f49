// Draws the engine's draw lists with an SDL_Renderer (accelerated or software, so Xvfb works): sprites from
// cached SVG rasters tinted by colour and alpha modulation, turned about their pivot; rounded rectangles
// with soft edges; clipping; text in DejaVu Sans and WenQuanYi Micro Hei, one font per run of characters.
// Frames are drawn into a target texture and copied to the window, so the last frame can always be read
// back for a screenshot; the software renderer draws straight into the window's image, which keeps it.
// A frame's commands are kept until EndFrame and drawn then, leaving out what later opaque draws hide
// (OcclusionPlan); where the window keeps the last frame, only what changed since is drawn and shown
// (FrameDamage). Either way the pixels are those of drawing every command.
#pragma once

#include <atomic>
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
#include "backends/sdl/frame_damage.h"
#include "backends/sdl/occlusion_plan.h"
#include "backends/sdl/sprite_textures.h"
#include "backends/sdl/text_cache.h"
#include "engine/render/render_backend.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_FRect;
struct SDL_Rect;
union SDL_Event;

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
    // Off: every command of every frame is drawn whole, hidden or unchanged or not (to check that drawing less
    // changes no pixel).
    void SetDrawLess(bool less) { drawLess_ = less; }
    // Tinted or translucent text blended here, over the window's image, with the very arithmetic of SDL's
    // modulated blend but only where the glyphs cover (SDL walks the whole line's box on its slow path).
    // Off: SDL blends it; the tests compare both.
    void SetBlendTintedText(bool own) { blendTintedText_ = own; }
    std::int64_t tintedTextBlends() const { return tintedTextBlends_; }  // lines blended here so far
    // Of the last frame: draws left out whole because later opaque draws hid them, and the pixels drawn again
    // (the whole output when it was drawn whole, 0 when nothing changed).
    std::size_t hiddenDraws() const { return plan_.hiddenCount(); }
    std::int64_t redrawnPixels() const { return redrawn_; }

    const SpriteTextures& sprites() const { return sprites_; }
    const TextCache& texts() const { return texts_; }
    const DrawnSizeCopies* drawnSizeCopies() const { return copies_.get(); }  // software renderer only
    FontSet& fonts() { return fonts_; }
    std::int64_t framesShown() const { return framesShown_; }

private:
    // A command of the frame, kept until EndFrame; its text is copied into recordedText_.
    struct Recorded {
        engine::DrawCommand command;
        std::size_t textOffset = 0;
    };
    // What a command comes to once its picture, size and clip are known: drawn after the plan.
    struct Prepared {
        enum class Kind : std::uint8_t { Nothing, Clear, Box, Polygon, Picture, Text, Clip };
        Kind kind = Kind::Nothing;
        std::size_t command = 0;
        SDL_Texture* picture = nullptr;  // Picture; the texture of the line for Text
        int partX = 0, partY = 0, partW = 0, partH = 0;  // the part of the picture drawn
        float boxX = 0, boxY = 0, boxW = 0, boxH = 0;    // output pixels; whole for unturned boxes and text
        float centreX = 0, centreY = 0;                  // the pivot from the box's top-left
        float angle = 0;
        int flip = 0;
        bool blend = true;
        engine::Color color;
        PixelRect clip;  // the command's clip in output pixels; empty for none
        const std::uint8_t* coverage = nullptr;  // Text: the line's glyph coverage
    };

    SdlRenderBackend(SDL_Renderer* renderer, FontSet fonts);

    void Record(const engine::DrawCommand& command, std::string_view text = {});
    Prepared PrepareQuad(const engine::QuadCommand& quad);
    OcclusionPlan::Draw PlanOf(const Prepared& prepared, const PixelRect& clip) const;
    void Play();
    // Marks the damage from the last frame to this one; false when the frame must be drawn whole.
    bool FindDamage(const PixelRect& output);
    bool SameDraw(std::size_t last, std::size_t now) const;
    void DrawPrepared(const Prepared& prepared);
    // Blends a tinted line straight into the window's image; false where it cannot (SDL draws it then).
    bool BlendTintedText(const Prepared& prepared);
    static int WatchWindow(void* backend, SDL_Event* event);

    bool EnsureTarget(int width, int height);
    engine::Vector2 ToOutput(engine::Vector2 point) const;  // draw-list pixels (y up) → output pixels (y down)
    void FillBox(const SDL_FRect& box, engine::Color color);
    void FillPolygon(std::span<const engine::Vector2> outline, engine::Color color);
    // The outline of a turned box without a picture or of a rounded rectangle, into outline_.
    void MakeOutline(const engine::DrawCommand& command);
    // Shows the frame: whole, or only the damage where the window keeps its image.
    void Present(bool whole);

    SDL_Renderer* renderer_;
    FontSet fonts_;
    SpriteTextures sprites_;
    TextCache texts_;
    std::unique_ptr<DrawnSizeCopies> copies_;  // null where the renderer scales in hardware
    SDL_Texture* target_ = nullptr;  // null when the renderer has no render targets: drawing goes to the window
    bool blendTintedText_ = true;
    std::int64_t tintedTextBlends_ = 0;
    bool windowKeepsFrame_ = false;  // software renderer: frames are drawn straight into the window's image
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    float scaleX_ = 1;  // output pixels per draw-list pixel
    float scaleY_ = 1;
    float screenHeight_ = 0;
    bool inFrame_ = false;
    bool haveFrame_ = false;
    std::int64_t framesShown_ = 0;
    bool drawLess_ = true;
    std::vector<Recorded> recorded_;
    std::string recordedText_;
    std::vector<Prepared> prepared_;
    OcclusionPlan plan_;
    // The last frame drawn, for the damage: its commands, texts, what they came to and what of each showed.
    std::vector<Recorded> lastRecorded_;
    std::string lastText_;
    std::vector<Prepared> lastPrepared_;
    std::vector<PixelRect> lastVisible_;
    PixelRect lastOutput_;
    bool lastKept_ = false;  // the window's image holds the last frame, drawn from lastRecorded_
    FrameDamage damage_;
    std::vector<SDL_Rect> shownRects_;
    std::int64_t redrawn_ = 0;
    std::atomic<bool> showWhole_{true};  // the window was exposed or resized: its next showing is whole
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<engine::Vector2> outline_;
};

}  // namespace backends::sdl
