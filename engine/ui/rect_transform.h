// Where a UI element sits: anchors in its parent's rect, a pivot, an offset and a size, in canvas units.
//
// The element's pivot lies at the point the pivot picks inside the anchor box, plus anchoredPosition; its
// size is the anchor box's size plus sizeDelta (so with anchorMin == anchorMax, sizeDelta is the size).
// The object's Transform adds to this: localPosition (x, y) is a further offset in the parent's units and
// localScale (x, y) scales the element and its children about the pivot, so tweens move and pop UI.
// A root Canvas's rect always covers the screen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;

// An element placed on the screen: local points (origin at the pivot) map to pixels as origin + p × scale.
struct UiFrame {
    Vector2 origin;         // the pivot, in screen pixels (origin bottom left)
    Vector2 scale{1, 1};    // screen pixels per local unit
    Rect rect;              // the element's own rect in local units, relative to the pivot

    Vector2 ToScreen(Vector2 local) const { return {origin.x + local.x * scale.x, origin.y + local.y * scale.y}; }
    Vector2 ToLocal(Vector2 screen) const;
    Rect ScreenRect() const;
};

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // The object's rect transform, added when it has none (every UI element needs one).
    static RectTransform& Of(GameObject& object);

    // The nearest ancestor with a rect transform; null above a root canvas or outside any UI.
    RectTransform* parentRect() const;
    // Computed from the canvas down through the parents; an element outside any canvas is laid out on the
    // screen at scale 1.
    UiFrame frame() const;
    // This element inside its parent's frame.
    UiFrame ChildFrame(const UiFrame& parent) const;
    Rect rect() const { return frame().rect; }        // local units, relative to the pivot
    Rect screenRect() const { return frame().ScreenRect(); }
    Vector2 size() const;                             // rect width and height, in local units

    // ---- shorthands for building screens
    void SetAnchors(Vector2 min, Vector2 max) { anchorMin = min, anchorMax = max; }
    // Fills the parent, inset by the given units on every side.
    void Stretch(float inset = 0);
    // Sets sizeDelta so that the rect has this size along an axis (0 width, 1 height) under the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

private:
    UiFrame ParentFrame() const;  // the parent's frame, or the whole screen at scale 1
};

}  // namespace engine
