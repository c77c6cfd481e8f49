// What the UI shows this frame, in draw order (canvases by sortingOrder, then the hierarchy depth first),
// flattened for the renderer and for tests: each visible graphic with its screen rect and final colour.
// Rebuilt each frame into the same storage, so a steady UI costs no allocation.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

class EventSystem;
class Image;
class RawImage;
class Text;

struct UiDrawItem {
    const Graphic* graphic = nullptr;
    UiGraphicKind kind = UiGraphicKind::Image;
    Rect rect;             // screen pixels, origin bottom left (an aspect-preserving image: the fitted box)
    Rect clip;             // draw only inside, when clipped
    bool clipped = false;
    Color color;           // the graphic's colour × its control's tint, alpha × the CanvasGroup alphas above
    float fillAmount = 1;  // share of the picture drawn from its left edge
    float scale = 1;       // screen pixels per canvas unit at this element (font sizes scale by it)
    float rotation = 0;    // degrees counter-clockwise about pivot
    Vector2 pivot;         // screen pixels

    const Image& image() const;        // kind Image
    const RawImage& rawImage() const;  // kind RawImage
    const Text& text() const;          // kind Text
};

class UiDrawList {
public:
    UiDrawList() { items_.reserve(256); }

    // Collects the visible graphics of every enabled root canvas. Leaves out fully transparent ones, empty
    // texts, images filled to nothing, and anything wholly outside its clip.
    void Build(EventSystem& events);
    const std::vector<UiDrawItem>& items() const { return items_; }

private:
    std::vector<UiDrawItem> items_;
};

}  // namespace engine
