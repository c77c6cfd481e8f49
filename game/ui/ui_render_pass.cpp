/*
 * Turns the UI's items into draw commands, once per call by the render system. Each call rebuilds
 * items_ from the event system and walks it in order, sending a clip command where the clip
 * changes and then the quads or text of the item. clipped_ and clip_ mirror the last clip command
 * sent, so they hold only if every clip change goes through SetClip. Text is measured first, since
 * its widths decide the fitted size, the alignment and where an ellipsis cuts.
 */
#include "game/ui/ui_render_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/runtime_textures.h"
#include "engine/res/sprite_manifest.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/ui/text_shadow.h"

namespace {

using engine::Color;
using engine::DrawList;
using engine::Rect;
using engine::UiDrawItem;
using engine::Vector2;

// Calls f for every line of the text (split at '\n'), without copying it.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    // A text always yields at least one line: "" gives one empty line and "a\n" gives "a" and an
    // empty one. LineCount, newlines plus one, relies on the same rule.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

int LineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The length of the first character of a UTF-8 text (1 for a stray continuation byte).
std::size_t CharacterLength(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

constexpr std::string_view kEllipsis = "\u2026";

// Bold draws the text a second time this far to the right; the rect holds both.
float BoldShift(const engine::Text& text, float size) { return text.bold ? std::max(1.0f, size / 28) : 0; }

// Lets a shadow fade with its label: a shadow alpha of 0.55 under a label at 0.5 is drawn at
// 0.275.
Color Faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// One part of a 9-sliced sprite: screen box [x0, x1] × [y0, y1] showing uv box [u0, u1] × [v0, v1].
void Slice(DrawList& out, engine::SpriteId sprite, Color color, float x0, float x1, float y0, float y1, float u0,
           float u1, float v0, float v1) {
    // Parts thinner than half a unit, or with no texture area, are dropped; this removes the
    // middle when the borders fill the whole box.
    if (x1 - x0 < 0.5f || y1 - y0 < 0.5f || u1 <= u0 || v1 <= v0) return;
    engine::QuadCommand quad;
    quad.sprite = sprite;
    quad.position = {x0, y0};
    quad.pivot = {0, 0};
    quad.size = {x1 - x0, y1 - y0};
    quad.uv = {u0, v0, u1 - u0, v1 - v0};
    quad.color = color;
    out.Add(quad);
}

}  // namespace

void UiRenderPass::Install(engine::World& world) {
    auto* render = world.FindService<engine::RenderSystem>();
    if (!render) return;
    // The callback shares ownership, so the pass lives as long as the render system keeps the
    // callback, and items_ is reused from call to call.
    auto pass = std::make_shared<UiRenderPass>(world);
    render->SetUiPass([pass](DrawList& out) { (*pass)(out); });
}

void UiRenderPass::operator()(DrawList& out) {
    auto* events = world_.FindService<engine::EventSystem>();
    if (!events) return;
    items_.Build(*events);
    // Each draw list is taken to begin unclipped, whatever the previous one ended with.
    clipped_ = false;
    for (const UiDrawItem& item : items_.items()) {
        SetClip(item, out);
        switch (item.kind) {
            case engine::UiGraphicKind::Image: EmitImage(item, out); break;
            case engine::UiGraphicKind::Text: EmitText(item, out); break;
            case engine::UiGraphicKind::RawImage: EmitRawImage(item, out); break;
        }
    }
    // Lifts a clip left by the last item, so that it does not cut whatever is added to the list
    // afterwards.
    if (clipped_) out.Add(engine::ClipCommand{});
}

void UiRenderPass::SetClip(const UiDrawItem& item, DrawList& out) {
    // Nothing is sent when both states are unclipped, whatever the rects say, or when both are
    // clipped to the same rect. Ten items in a row inside one scroll area cost one command.
    if (item.clipped == clipped_ && (!item.clipped || item.clip == clip_)) return;
    clipped_ = item.clipped;
    clip_ = item.clip;
    out.Add(engine::ClipCommand{item.clipped ? item.clip : Rect{}});
}

void UiRenderPass::EmitImage(const UiDrawItem& item, DrawList& out) const {
    const engine::Image& image = item.image();
    const engine::SpriteId sprite = engine::SpriteId::Of(image.sprite);
    const Rect& r = item.rect;
    const auto* manifest = world_.FindService<engine::SpriteManifest>();
    // With no sprite, no manifest or no entry, info is null and the image is drawn as one plain
    // quad.
    const engine::SpriteInfo* info = sprite && manifest ? manifest->Find(image.sprite) : nullptr;

    if (info && info->border) {
        // Borders keep their reference size, scaled with the canvas, and shrink when the box is smaller.
        const Rect& b = *info->border;
        // The border rect holds four insets, not a box: x is left, width right, y bottom and
        // height top. An inset of 12 at scale 2 becomes 24.
        float left = b.x * item.scale, right = b.width * item.scale;
        float bottom = b.y * item.scale, top = b.height * item.scale;
        // A fill above zero never gets narrower than its two end borders, unless the box itself
        // is. With a 200 wide box, borders of 24 + 24 and a fill of 0.05, the width is 48 rather
        // than 10; a fill of 0 draws nothing.
        const float width = std::max(r.width * item.fillAmount, item.fillAmount > 0 ? std::min(left + right, r.width) : 0.0f);
        if (width <= 0) return;
        if (left + right > width) {
            // In a 40 wide box, borders of 24 + 24 are scaled by 40 / 48 to 20 each, which leaves
            // no middle.
            const float f = width / (left + right);
            left *= f, right *= f;
        }
        if (bottom + top > r.height) {
            const float f = r.height / (bottom + top);
            bottom *= f, top *= f;
        }
        // The cuts are rounded once and shared by the neighbouring parts, so rounding opens no gap
        // or overlap between them.
        const float x[4] = {std::round(r.x), std::round(r.x + left), std::round(r.x + width - right), std::round(r.x + width)};
        const float y[4] = {std::round(r.y), std::round(r.y + bottom), std::round(r.yMax() - top), std::round(r.yMax())};
        // Texture cuts use the unscaled insets: 12 on each side of a 48 pixel sprite gives 0,
        // 0.25, 0.75, 1. A shrunken border is therefore squeezed, not cropped.
        const float u[4] = {0, b.x / info->pixels.x, 1 - b.width / info->pixels.x, 1};
        const float v[4] = {0, b.y / info->pixels.y, 1 - b.height / info->pixels.y, 1};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                Slice(out, sprite, item.color, x[col], x[col + 1], y[row], y[row + 1], u[col], u[col + 1], v[row], v[row + 1]);
        return;
    }

    engine::QuadCommand quad;
    quad.sprite = sprite;
    quad.color = item.color;
    // A box without area must take this branch, as the other divides by its width and height. The
    // uv width follows the fill, so the picture is cropped: a fill of 0.25 on a 200 wide box draws
    // 50 units showing the left quarter.
    if (item.fillAmount < 1 || item.rotation == 0 || r.width <= 0 || r.height <= 0) {
        quad.position = {r.x, r.y};
        quad.pivot = {0, 0};
        quad.size = {r.width * item.fillAmount, r.height};
        quad.uv = {0, 0, item.fillAmount, 1};
    } else {
        quad.position = item.pivot;
        // The pivot becomes a fraction of the box: with the box starting at x 100, 200 wide, and
        // the pivot at 150, it is 0.25.
        quad.pivot = {(item.pivot.x - r.x) / r.width, (item.pivot.y - r.y) / r.height};
        quad.size = {r.width, r.height};
        quad.rotation = item.rotation;
    }
    out.Add(quad);
}

void UiRenderPass::EmitRawImage(const UiDrawItem& item, DrawList& out) const {
    const engine::RawImage& image = item.rawImage();
    const auto* textures = world_.FindService<engine::RuntimeTextures>();
    const Rect& r = item.rect;
    // Returns before the pivot fractions below divide by the size.
    if (r.width <= 0 || r.height <= 0) return;
    engine::QuadCommand quad;
    // A texture that is not (or no longer) there draws as a plain box of the colour.
    quad.sprite = textures ? textures->SpriteOf(image.texture) : engine::SpriteId{};
    quad.color = item.color;
    quad.uv = image.uvRect;
    quad.position = item.pivot;
    quad.pivot = {(item.pivot.x - r.x) / r.width, (item.pivot.y - r.y) / r.height};
    quad.size = {r.width, r.height};
    quad.rotation = item.rotation;
    out.Add(quad);
}

Vector2 UiRenderPass::Measure(const engine::World& world, std::string_view utf8, float pixelSize) {
    const auto* render = world.FindService<engine::RenderSystem>();
    if (render && render->backend()) return render->backend()->MeasureText(utf8, pixelSize);
    // Without a backend: about half an em per character (a Chinese character, three bytes, a whole em).
    float width = 0;
    // A three-byte character is counted once, by its first byte, as its other two lie between 0x80
    // and 0xBF. "Ag" at size 20 measures 2 × 0.55 × 20 = 22 wide.
    for (unsigned char c : utf8) {
        if (c < 0x80) width += 0.55f;
        else if (c >= 0xE0) width += 1.0f;
    }
    return {width * pixelSize, pixelSize * 1.17f};
}

void UiRenderPass::EmitText(const UiDrawItem& item, DrawList& out) const {
    const engine::Text& text = item.text();
    float size = text.fontSize * item.scale;
    if (text.resizeTextForBestFit) {
        // Best fit measures at the largest size and shrinks once by the tighter ratio. With a
        // maximum of 40, a line of 300 in a width of 200 gives 0.67 and a height of 60 in 50 gives
        // 0.83, so the size is about 26.7. The minimum is applied last, so the text may still
        // overflow the box.
        size = text.resizeTextMaxSize * item.scale;
        float widest = 0;
        ForEachLine(text.text, [&](std::string_view line) { widest = std::max(widest, Measure(line, size).x); });
        const float tall = LineCount(text.text) * Measure("Ag", size).y * text.lineSpacing;
        float factor = 1;
        if (widest > item.rect.width && widest > 0) factor = std::min(factor, item.rect.width / widest);
        if (tall > item.rect.height && tall > 0) factor = std::min(factor, item.rect.height / tall);
        size = std::max(size * factor, text.resizeTextMinSize * item.scale);
    }
    if (size < 1) return;
    // The shadow goes into the list first so that the label is drawn over it; its offset is scaled
    // with the canvas like the text.
    if (const auto* shadow = text.GetComponent<TextShadow>(); shadow && shadow->enabled()) {
        const Vector2 offset{shadow->offset.x * item.scale, shadow->offset.y * item.scale};
        EmitLines(item, text.text, size, offset, Faded(shadow->color, item.color.a), out);
    }
    EmitLines(item, text.text, size, {}, item.color, out);
    if (text.bold) EmitLines(item, text.text, size, {BoldShift(text, size), 0}, item.color, out);
}

void UiRenderPass::EmitLines(const UiDrawItem& item, std::string_view text, float size, Vector2 offset, Color color,
                             DrawList& out) const {
    const Rect& r = item.rect;
    const engine::TextAnchor anchor = item.text().alignment;
    const float lineHeight = Measure("Ag", size).y * item.text().lineSpacing;
    const float block = LineCount(text) * lineHeight;
    // y grows upwards, and the alignment share moves the block down from the top edge. In a box
    // from 0 to 100 with a 60 high block, a share of 0.5 gives 100 - 40 × 0.5 = 80, and the last
    // line ends at 20.
    float top = r.yMax() - (r.height - block) * engine::VerticalAlignmentFromTop(anchor);
    const float across = engine::HorizontalAlignment(anchor);
    // Keeps the second, shifted drawing of bold text inside the rect when a line is cut.
    const float room = r.width - BoldShift(item.text(), size);
    ForEachLine(text, [&](std::string_view line) {
        // Lowered before the empty check, so a blank line still takes up its height.
        top -= lineHeight;
        if (line.empty()) return;
        float width = Measure(line, size).x;
        float dots = 0;
        if (item.text().ellipsis && width > room) {
            // The longest start of the line that leaves room for the ellipsis, cut between characters.
            dots = Measure(kEllipsis, size).x;
            std::string_view kept;
            float keptWidth = 0;
            for (std::size_t end = 0; end < line.size();) {
                // Steps by whole characters, clamped to the end of the line in case its last
                // character is incomplete.
                end = std::min(line.size(), end + CharacterLength(static_cast<unsigned char>(line[end])));
                const float w = Measure(line.substr(0, end), size).x;
                // With room for 100 and an ellipsis of 10, the kept part may reach 90. If not even
                // the first character fits, kept stays empty and the ellipsis stands alone.
                if (w + dots > room) break;
                kept = line.substr(0, end);
                keptWidth = w;
            }
            line = kept;
            width = keptWidth + dots;
        }
        // For a cut line width includes the ellipsis, so the two are aligned as one piece, and
        // width - dots below is where the kept text ends.
        const Vector2 at{std::round(r.x + (r.width - width) * across + offset.x), std::round(top + offset.y)};
        if (!line.empty()) out.Add(engine::TextCommand{line, at, size, color});
        if (dots > 0) out.Add(engine::TextCommand{kEllipsis, {at.x + width - dots, at.y}, size, color});
    });
}
