/*
 * Finds where an element lies by recursion: frame asks for the parent's frame, which climbs the
 * ancestors until a root canvas or the bare screen ends the chain, and ChildFrame then places each
 * element on the way back down. No result is stored here, so every call repeats the climb and sees
 * the current anchors and transforms.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"

namespace engine {

Vector2 UiFrame::ToLocal(Vector2 screen) const {
    // An axis scaled to zero has no inverse, so it maps to 0 instead of dividing by zero.
    return {scale.x != 0 ? (screen.x - origin.x) / scale.x : 0, scale.y != 0 ? (screen.y - origin.y) / scale.y : 0};
}

Rect UiFrame::ScreenRect() const {
    Vector2 a = ToScreen({rect.x, rect.y});
    Vector2 b = ToScreen({rect.xMax(), rect.yMax()});
    // A negative scale mirrors the element; its rect on screen is still the same box.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    // A root canvas ends the chain even if its object has ancestors with rect transforms.
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return nullptr;
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    return nullptr;
}

UiFrame RectTransform::frame() const {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->rootFrame();
    return ChildFrame(ParentFrame());
}

UiFrame RectTransform::ParentFrame() const {
    if (const RectTransform* parent = parentRect()) return parent->frame();
    const Screen screen = Screen::Of(world());
    UiFrame whole;
    whole.rect = {0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    return whole;
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent) const {
    const Rect& p = parent.rect;
    const Vector2 boxMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
    const Vector2 boxMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
    // With a parent 1000 wide, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the width is 980, the
    // pivot lands at 500 and the local rect runs from -490 to 490.
    const Vector2 size{boxMax.x - boxMin.x + sizeDelta.x, boxMax.y - boxMin.y + sizeDelta.y};
    const Transform& t = transform();
    const Vector2 pivotInParent{boxMin.x + (boxMax.x - boxMin.x) * pivot.x + anchoredPosition.x + t.localPosition().x,
                                boxMin.y + (boxMax.y - boxMin.y) * pivot.y + anchoredPosition.y + t.localPosition().y};
    UiFrame f;
    f.origin = parent.ToScreen(pivotInParent);
    // The origin above uses only the parent's scale, so the element's own localScale grows it
    // about the pivot without moving that pivot.
    f.scale = {parent.scale.x * t.localScale().x, parent.scale.y * t.localScale().y};
    f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return f;
}

Vector2 RectTransform::size() const {
    const Rect r = rect();
    return {r.width, r.height};
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return;  // fills the screen
    const Rect p = ParentFrame().rect;
    const float parentSize = axis == 0 ? p.width : p.height;
    // Inverts the size formula in ChildFrame: for 600 in a parent 1000 wide with anchors 0.25 and
    // 0.75, the anchor box gives 500 and sizeDelta becomes 100.
    if (axis == 0) sizeDelta.x = size - parentSize * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = size - parentSize * (anchorMax.y - anchorMin.y);
}

}  // namespace engine
