// The root of a screen-space UI: scales a reference layout to the screen and orders whole UIs by sortingOrder.
//
// Scale: with the screen W × H and the reference w × h, the canvas scale is
//   2 ^ lerp(log2(W / w), log2(H / h), matchWidthOrHeight)
// so 0 follows the width, 1 the height; with `expand` the scale is min(W / w, H / h) instead, so the whole
// reference layout fits on any screen shape and the canvas grows past it on the longer side. The canvas's
// rect is the screen divided by that scale.
// Inside a canvas, graphics draw in hierarchy order (depth first, a parent before its children, later
// siblings on top); canvases draw by sortingOrder, then in the order they were enabled. A Canvas below
// another one is part of its parent's UI (its own sortingOrder is not used).
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic;

// One graphic as the traversal meets it, with what it inherits from above.
struct UiGraphicVisit {
    Graphic& graphic;
    UiFrame frame;          // the graphic's element on the screen
    Rect screenRect;        // frame.ScreenRect()
    Rect clip;              // screen pixels the graphic may show in and be hit in, when clipped
    bool clipped;           // under a RectMask
    float alpha;            // product of the CanvasGroup alphas above and on the object
    bool blocksRaycasts;    // no CanvasGroup above lets rays through
    bool interactable;      // no CanvasGroup above turns interaction off
    float rotation;         // degrees about z through the UI chain (the pivot is frame.origin)
};

class UiGraphicVisitor {
public:
    virtual void Visit(const UiGraphicVisit& visit) = 0;

protected:
    ~UiGraphicVisitor() = default;
};

class Canvas final : public Component {
public:
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;
    bool expand = false;  // fit the reference inside the screen (matchWidthOrHeight is then unused)
    int sortingOrder = 0;

    float scaleFactor() const;
    UiFrame rootFrame() const;  // covers the screen: pivot at the bottom left, rect (0, 0, W/scale, H/scale)
    bool isRootCanvas() const;  // no Canvas above it
    std::uint64_t enableOrder() const { return enableOrder_; }

    // Every enabled graphic on an active object of this canvas, in draw order, with its screen rect.
    void Traverse(UiGraphicVisitor& visitor) const;
    template <class F>
    void ForEachGraphic(F&& f) const {
        struct Adapter final : UiGraphicVisitor {
            F& f;
            explicit Adapter(F& fn) : f(fn) {}
            void Visit(const UiGraphicVisit& v) override { f(v); }
        } adapter(f);
        Traverse(adapter);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    std::uint64_t enableOrder_ = 0;
};

}  // namespace engine
