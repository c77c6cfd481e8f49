// What a renderer must do to show a frame: the desktop backend draws with SDL2, the headless one counts.
// The engine calls these on the main thread, once per displayed frame:
//   BeginFrame, then one call per command of the frame's draw list in order, then EndFrame.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_id.h"

namespace engine {

struct FrameSettings {
    Vector2 screenSize;   // pixels of the draw list's coordinates; the backend scales them to its output
    int antiAliasing = 0;  // 0, 2, 4 or 8 samples (QualitySettings)
};

// RGBA, 8 bits a channel, rows from the top (the order image files use).
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual void BeginFrame(const FrameSettings& settings) = 0;
    virtual void Clear(Color color) = 0;
    // A sprite the backend cannot find draws as its box filled with the tint, and is reported once.
    virtual void DrawQuad(const QuadCommand& quad) = 0;
    virtual void DrawRoundedRect(const RoundedRectCommand& rect) = 0;
    // Picks a font per run of characters (Latin, Chinese); the text must stay valid only during the call.
    virtual void DrawText(const TextCommand& text) = 0;
    virtual void SetClip(const ClipCommand& clip) = 0;
    // Shows the frame.
    virtual void EndFrame() = 0;

    // The box a run of text takes (width, line height) in pixels; what layouts align with.
    virtual Vector2 MeasureText(std::string_view utf8, float pixelSize) = 0;
    // Makes or replaces the picture drawn for an id from pixels (RGBA rows from the top): QR codes, photos,
    // camera frames. width × height × 4 bytes are read; nothing happens when fewer are given.
    virtual void SetTexture(SpriteId id, int width, int height, std::span<const std::uint8_t> rgba) = 0;
    // Frees the picture SetTexture made for an id; the id draws as a missing sprite again.
    virtual void ReleaseTexture(SpriteId id) = 0;
    // The last frame shown; false when the backend keeps no pixels (headless).
    virtual bool ReadPixels(PixelBuffer& out) = 0;
};

// Plays a draw list on a backend: BeginFrame, every command in order, EndFrame.
void Submit(const DrawList& list, RenderBackend& backend);

}  // namespace engine
