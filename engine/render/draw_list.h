// One frame's drawing as an ordered list of commands in screen pixels (origin bottom-left, y up), built by
// DrawListBuilder (world) and the UI pass, and handed to a RenderBackend. The list is reused from frame to
// frame: once it has grown to a frame's size, building the next frame allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite_id.h"

namespace engine {

// Fills the whole screen.
struct ClearCommand {
    Color color;
};

// A sprite (or, without one, a plain rectangle) in a box turned about its pivot.
struct QuadCommand {
    SpriteId sprite;
    Vector2 position;             // pixels: where the pivot lands
    Vector2 size;                 // pixels, width and height of the box before turning
    Vector2 pivot{0.5f, 0.5f};    // 0..1 within the box, from its bottom-left
    float rotation = 0;           // degrees, counter-clockwise about the pivot
    Rect uv{0, 0, 1, 1};          // the part of the sprite shown, 0..1 from its bottom-left (image fills)
    bool flipX = false;
    bool flipY = false;
    Color color;                  // final tint, lighting applied
};

// A filled rectangle with rounded corners (UI panels and buttons).
struct RoundedRectCommand {
    Rect rect;                    // pixels, from the bottom-left
    float radius = 0;             // pixels; at most half the shorter side
    Color color;
};

// One run of text on one line. The text is viewed, not copied: its owner (a UI Text) keeps it unchanged
// until the frame has been drawn.
struct TextCommand {
    std::string_view utf8;
    Vector2 position;             // pixels: left end of the run, bottom of its line box (MeasureText's box)
    float pixelSize = 16;         // font size in pixels
    Color color;
};

// Limits later commands to a rectangle until the next clip command; an empty rectangle lifts the limit.
struct ClipCommand {
    Rect rect;                    // pixels; width or height 0: no clip
};

using DrawCommand = std::variant<ClearCommand, QuadCommand, RoundedRectCommand, TextCommand, ClipCommand>;

class DrawList {
public:
    // Empties the list for a new frame of the given screen size, keeping its storage.
    void Reset(Vector2 screenSize, int antiAliasing = 0);

    void Clear(Color color) { commands_.emplace_back(ClearCommand{color}); }
    void Add(const QuadCommand& quad) { commands_.emplace_back(quad); }
    void Add(const RoundedRectCommand& rect) { commands_.emplace_back(rect); }
    void Add(const TextCommand& text) { commands_.emplace_back(text); }
    void Add(const ClipCommand& clip) { commands_.emplace_back(clip); }

    std::span<const DrawCommand> commands() const { return commands_; }
    std::size_t size() const { return commands_.size(); }
    void Reserve(std::size_t count) { commands_.reserve(count); }
    std::size_t capacity() const { return commands_.capacity(); }

    Vector2 screenSize() const { return screenSize_; }
    int antiAliasing() const { return antiAliasing_; }

    // What the world pass saw: the camera's world rectangle and scale, and where the world's commands end
    // (commands from worldEnd on belong to the UI pass).
    Rect worldView{};
    float pixelsPerUnit = 0;
    std::size_t worldEnd = 0;

private:
    std::vector<DrawCommand> commands_;
    Vector2 screenSize_{};
    int antiAliasing_ = 0;
};

}  // namespace engine
