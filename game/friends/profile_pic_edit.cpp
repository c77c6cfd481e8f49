/*
 * Turns touches into movement and scaling of a photo inside a zoom container. Each frame counts as
 * no touch, a pinch or a drag: a running pinch writes only the container's scale, a drag only the
 * photo's position. isTwoTouch and lastDistance carry the pinch from one frame to the next.
 */
#include "game/friends/profile_pic_edit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/ui/rect_transform.h"

namespace {

float Distance(engine::Vector2 a, engine::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void ProfilePicEdit::FoldZoom() {
    engine::GameObject* container = gameObject().parent();
    if (!container) return;
    engine::Transform& zoom = container->transform();
    engine::Transform& photo = gameObject().transform();
    auto& rect = engine::RectTransform::Of(gameObject());
    const engine::Vector3 folded = zoom.localScale();
    // A photo point is shown at zoom * (position + scale * point), so position and scale both take
    // the factor: zoom 2, position 30, scale 0.5 become 1, 60, 1.
    rect.anchoredPosition = {rect.anchoredPosition.x * folded.x, rect.anchoredPosition.y * folded.y};
    photo.SetLocalScale({photo.localScale().x * folded.x, photo.localScale().y * folded.y, 1});
    zoom.SetLocalScale({1, 1, 1});
}

void ProfilePicEdit::Update() {
    const auto* input = world().FindService<engine::Input>();
    if (!input || input->touchCount() == 0) {
        isTwoTouch = false;
        return;
    }
    const auto* screen = world().FindService<engine::Screen>();
    // Touches come in screen pixels; the canvas is 720 units high.
    const float perUnit = screen && screen->height > 0 ? screen->height / 720.0f : 1.0f;
    engine::GameObject* container = gameObject().parent();

    if (input->touchCount() >= 2 && container) {
        const engine::Vector2 a = input->GetTouch(0).position, b = input->GetTouch(1).position;
        // The first frame only records the distance; measured against an earlier pinch's
        // lastDistance, the scale would jump.
        if (!isTwoTouch) {
            isTwoTouch = true;
            firstTouch = a;
            secondTouch = b;
            lastDistance = Distance(a, b);
            FoldZoom();
            return;
        }
        firstTouch = a;
        secondTouch = b;
        twoTouchDistance = Distance(a, b);
        engine::Transform& zoom = container->transform();
        // Added, not multiplied: fingers going from 150 to 200 pixels apart raise a scale of 1 to
        // 1.5.
        const float d = (twoTouchDistance - lastDistance) / 100;
        zoom.SetLocalScale({std::clamp(zoom.localScale().x + d, kMinScale, kMaxScale),
                            std::clamp(zoom.localScale().y + d, kMinScale, kMaxScale), 1});
        lastDistance = twoTouchDistance;
        return;
    }
    if (isTwoTouch) {
        isTwoTouch = false;
        firstTouch = secondTouch = {};
    }
    // One finger: the photo follows it, in the container's units.
    const engine::Vector2 delta = input->GetTouch(0).deltaPosition;
    const engine::Vector3 zoom = container ? container->transform().localScale() : engine::Vector3{1, 1, 1};
    auto& rect = engine::RectTransform::Of(gameObject());
    // On a screen 1440 pixels high at zoom 2, a 20-pixel drag adds 20 / 2 / 2 = 5, which the
    // container enlarges back to 10 canvas units.
    rect.anchoredPosition = {rect.anchoredPosition.x + delta.x / perUnit / zoom.x,
                             rect.anchoredPosition.y + delta.y / perUnit / zoom.y};
}
