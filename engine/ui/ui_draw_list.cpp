/*
 * Flattens the canvas hierarchy into a plain list of things to draw. Build empties the list and
 * sends a Collector through each root canvas; the Collector turns a visited graphic into one item
 * or drops it. Items point at the live graphics rather than copying them, so they must not be used
 * after a graphic is destroyed.
 */
#include "engine/ui/ui_draw_list.h"

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The largest box of the sprite's proportions centred in the rect.
Rect FitAspect(const Rect& r, Vector2 spriteSize) {
    // Without a positive area there are no proportions to keep, and the divisions below need
    // non-zero sizes.
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteAspect = spriteSize.x / spriteSize.y;
    // The rect is wider than the sprite, so height is the limit: a square sprite in a 200 by 100
    // rect becomes 100 by 100, moved right by 50.
    if (r.width / r.height > spriteAspect) {
        const float w = r.height * spriteAspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    const float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

struct Collector final : UiGraphicVisitor {
    std::vector<UiDrawItem>& out;
    explicit Collector(std::vector<UiDrawItem>& items) : out(items) {}

    void Visit(const UiGraphicVisit& v) override {
        const Graphic& g = v.graphic;
        UiDrawItem item;
        item.graphic = &g;
        item.kind = g.kind();
        item.rect = v.screenRect;
        item.clip = v.clip;
        item.clipped = v.clipped;
        const Color tint = g.tint();
        item.color = {g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * tint.a * v.alpha};
        item.scale = v.frame.scale.y;
        item.rotation = v.rotation;
        item.pivot = v.frame.origin;
        if (item.color.a <= 0) return;
        if (item.clipped && !item.clip.Overlaps(item.rect)) return;
        // The casts below rely on kind() matching the real class; a graphic that reports another
        // class's kind would be read as the wrong type.
        switch (item.kind) {
        case UiGraphicKind::Text:
            if (static_cast<const Text&>(g).text.empty()) return;
            break;
        case UiGraphicKind::Image: {
            const auto& image = static_cast<const Image&>(g);
            item.fillAmount = image.effectiveFill();
            if (item.fillAmount <= 0) return;
            // When the sprite's size is unknown the image keeps its full rect.
            if (image.preserveAspect)
                if (const auto size = image.spriteSize()) item.rect = FitAspect(item.rect, *size);
            break;
        }
        case UiGraphicKind::RawImage:
            break;
        }
        out.push_back(item);
    }
};

}  // namespace

// These three casts are unchecked, so look at kind before calling one.
const Image& UiDrawItem::image() const { return static_cast<const Image&>(*graphic); }
const RawImage& UiDrawItem::rawImage() const { return static_cast<const RawImage&>(*graphic); }
const Text& UiDrawItem::text() const { return static_cast<const Text&>(*graphic); }

void UiDrawList::Build(EventSystem& events) {
    items_.clear();
    Collector collector(items_);
    // Nothing is sorted here: items follow the order of events.canvases() and then that of each
    // traversal.
    for (Canvas* canvas : events.canvases())
        if (canvas->isRootCanvas()) canvas->Traverse(collector);
}

}  // namespace engine
