// A vertically scrolling list: a finger drags the content up and down inside the viewport; released, it
// glides on and slows down (inertia); the content never leaves the viewport (clamped).
//
// The content is usually a child of the viewport anchored to its top with its pivot at the top, its height
// set by a ContentSizeFitter over a VerticalLayoutGroup. Positions are content.anchoredPosition.y.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component {
public:
    WeakRef<RectTransform> content;
    WeakRef<RectTransform> viewport;  // none: the scroll rect's own rect
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second
    float velocity = 0;               // content units per second, upward positive

    // 0 shows the bottom of the content, 1 the top.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    void StopMovement() { velocity = 0; }
    bool dragging() const { return dragging_; }

    // Driven by the EventSystem with screen positions of the dragging finger.
    void BeginDrag(Vector2 screenPosition);
    void Drag(Vector2 screenPosition);
    void EndDrag();

protected:
    void LateUpdate() override;  // inertia and clamping, in unscaled time (lists scroll while paused)
    void OnDisable() override;

private:
    struct Bounds {
        float min = 0, max = 0;  // content and view along y, in screen pixels
        float viewMin = 0, viewMax = 0;
        float pixelsPerUnit = 1;  // screen pixels per content anchoredPosition unit
        bool valid = false;
    };
    Bounds MeasureBounds() const;
    RectTransform* viewRect() const;
    // The move (in content units) that brings the content back inside the view after moving it by delta.
    float ClampOffset(const Bounds& b, float delta) const;

    bool dragging_ = false;
    float dragStartPointer_ = 0;   // screen y
    float dragStartContent_ = 0;   // content anchoredPosition.y
    float lastContentY_ = 0;
};

}  // namespace engine
