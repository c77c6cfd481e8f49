/*
 * Scrolls by changing one value, the content's anchoredPosition.y. Edges are measured in screen
 * pixels while the content moves in its parent's units, and pixelsPerUnit converts between the
 * two. BeginDrag records a starting point, Drag places the content relative to it, and LateUpdate
 * measures the speed during the drag, then glides with it after EndDrag. Dragging and gliding both
 * pass through ClampOffset, and lastContentY_ carries the position from one frame to the next for
 * the speed.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
constexpr float kTolerance = 0.001f;  // pixels
constexpr float kStopSpeed = 1;       // content units per second
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::MeasureBounds() const {
    Bounds b;
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return b;
    const Rect view = v->screenRect();
    const Rect box = c->screenRect();
    b.viewMin = view.y;
    b.viewMax = view.yMax();
    b.min = box.y;
    b.max = box.yMax();
    // Content shorter than the view counts as view-sized, placed by its pivot (a top pivot keeps it at the top).
    if (const float excess = view.height - box.height; excess > 0) {
        // With a view of 100 pixels, content of 60 and a top pivot of 1, min drops by 40 and max
        // stays, so the range is as tall as the view and nothing is left to scroll.
        b.min -= excess * c->pivot.y;
        b.max += excess * (1 - c->pivot.y);
    }
    // anchoredPosition is in the parent's units, so the parent's scale applies here and not the
    // content's own.
    const RectTransform* parent = c->parentRect();
    b.pixelsPerUnit = parent ? parent->frame().scale.y : 1;
    b.valid = b.pixelsPerUnit != 0;
    return b;
}

float ScrollRect::ClampOffset(const Bounds& b, float delta) const {
    const float deltaPixels = delta * b.pixelsPerUnit;
    // Positive when the moved content's top would lie below the view's top. With the view's top at
    // 500, the content's at 480 and 2 pixels per unit, the result is 10 units up.
    const float maxOffset = b.viewMax - (b.max + deltaPixels);
    // Negative when the content's bottom would lie above the view's bottom. The top edge is tested
    // first, so it wins if both are out.
    const float minOffset = b.viewMin - (b.min + deltaPixels);
    float offset = 0;
    if (maxOffset > kTolerance) offset = maxOffset;
    else if (minOffset < -kTolerance) offset = minOffset;
    return offset / b.pixelsPerUnit;
}

float ScrollRect::verticalNormalizedPosition() const {
    const Bounds b = MeasureBounds();
    if (!b.valid) return 0;
    const float hidden = (b.max - b.min) - (b.viewMax - b.viewMin);
    // Nothing is hidden, so there is no range to divide by; the answer is one of the two ends.
    if (hidden <= kTolerance) return b.viewMin > b.min + kTolerance ? 1.0f : 0.0f;
    return (b.viewMin - b.min) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    const Bounds b = MeasureBounds();
    RectTransform* c = content.Get();
    if (!b.valid || !c) return;
    const float hidden = std::max(0.0f, (b.max - b.min) - (b.viewMax - b.viewMin));
    // For a view from 0 to 100 and content 300 tall, value 1 puts the bottom at -200 and so the
    // top at 100; value 0 puts the bottom at 0.
    const float newMin = b.viewMin - Clamp01(value) * hidden;
    c->anchoredPosition.y += (newMin - b.min) / b.pixelsPerUnit;
    // Keeps this jump out of the speed that LateUpdate measures during a drag.
    lastContentY_ = c->anchoredPosition.y;
    velocity = 0;
}

void ScrollRect::BeginDrag(Vector2 screenPosition) {
    RectTransform* c = content.Get();
    if (!c || !isActiveAndEnabled()) return;
    dragging_ = true;
    velocity = 0;
    dragStartPointer_ = screenPosition.y;
    dragStartContent_ = c->anchoredPosition.y;
    lastContentY_ = c->anchoredPosition.y;
}

void ScrollRect::Drag(Vector2 screenPosition) {
    RectTransform* c = content.Get();
    if (!dragging_ || !c) return;
    const Bounds b = MeasureBounds();
    if (!b.valid) return;
    // Measured from the start of the drag, not from the last event, so errors do not add up. A
    // finger that went past the end must come back the same distance before the content follows.
    float target = dragStartContent_ + (screenPosition.y - dragStartPointer_) / b.pixelsPerUnit;
    target += ClampOffset(b, target - c->anchoredPosition.y);
    c->anchoredPosition.y = target;
}

void ScrollRect::EndDrag() { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = 0;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = world().time().unscaledDeltaTime;
    // The drag speed below divides by dt.
    if (dt <= 0) return;
    if (dragging_) {
        // The finger's speed, smoothed, is what the content keeps when it is let go.
        if (inertia) {
            const float current = (c->anchoredPosition.y - lastContentY_) / dt;
            // At dt 0.02 the velocity closes a fifth of the gap, from 0 to 200 for a finger at
            // 1000; from 0.1 seconds up it takes the new speed whole. A finger held still lets it
            // fade before release.
            velocity += (current - velocity) * std::min(1.0f, dt * 10);
        }
        lastContentY_ = c->anchoredPosition.y;
        return;
    }
    const Bounds b = MeasureBounds();
    if (!b.valid) return;
    float y = c->anchoredPosition.y;
    if (velocity != 0) {
        if (inertia) {
            // Raising the rate to dt makes the slowdown independent of frame rate: two half-second
            // steps leave the same share as one full second.
            velocity *= std::pow(decelerationRate, dt);
            if (std::abs(velocity) < kStopSpeed) velocity = 0;
            y += velocity * dt;
        } else {
            velocity = 0;
        }
    }
    // Runs at zero velocity too, so content that was resized while at rest is brought back to its
    // limits.
    if (const float offset = ClampOffset(b, y - c->anchoredPosition.y); offset != 0) {
        y += offset;
        velocity = 0;  // the list stops at its end
    }
    c->anchoredPosition.y = y;
    lastContentY_ = y;
}

}  // namespace engine
