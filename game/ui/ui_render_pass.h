// Draws the game's UI after the world: every visible graphic of the UI draw list becomes draw commands.
//   - images: the sprite over the element's rect; sprites the art manifest gives a border are 9-sliced
//     (corners keep their size, edges and middle stretch), so panels, pills and bars keep round corners at
//     any size; filled images show their left part; an image without a sprite is a plain box;
//   - texts: one command per line, aligned in the rect as the label asks, the font scaled with the canvas
//     (and shrunk to fit when best fit is on); a TextShadow draws under the label, bold is drawn twice;
//     a label with `ellipsis` cuts a line still too wide between characters and ends it in "…";
//   - raw images: their run-time texture (RuntimeTextures) over the rect, the uv rect choosing the part
//     shown, turned with the element; a texture that is gone draws as a plain box;
//   - clipping under masks.
// Nothing is allocated per frame once the lists have grown.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
class World;
}

class UiRenderPass {
public:
    explicit UiRenderPass(engine::World& world) : world_(world) {}

    // Makes this the world's UI pass (its RenderSystem's); nothing happens without a RenderSystem.
    static void Install(engine::World& world);

    void operator()(engine::DrawList& out);

    // The box a line of text takes at a pixel size: the backend's measure, or an estimate without one.
    engine::Vector2 Measure(std::string_view utf8, float pixelSize) const { return Measure(world_, utf8, pixelSize); }
    // The same for a world's renderer: at a label's font size, the width a label of that text needs.
    static engine::Vector2 Measure(const engine::World& world, std::string_view utf8, float pixelSize);

private:
    void EmitImage(const engine::UiDrawItem& item, engine::DrawList& out) const;
    void EmitRawImage(const engine::UiDrawItem& item, engine::DrawList& out) const;
    void EmitText(const engine::UiDrawItem& item, engine::DrawList& out) const;
    void EmitLines(const engine::UiDrawItem& item, std::string_view text, float size, engine::Vector2 offset,
                   engine::Color color, engine::DrawList& out) const;
    void SetClip(const engine::UiDrawItem& item, engine::DrawList& out);

    engine::World& world_;
    engine::UiDrawList items_;
    bool clipped_ = false;
    engine::Rect clip_{};
};
