/*
 * Walks a canvas's object tree and hands its graphics to a visitor in draw order, and works out
 * the scale and root frame the tree is laid out in. Traverse picks the starting frame, then a
 * recursive walk derives each child's frame from its parent's while opacity, clipping, interaction
 * flags and rotation build up on the way down. Enabling and disabling a canvas only tells the
 * world's EventSystem, if there is one.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace engine {
namespace {

// State handed from parent to child. Visit takes it by value, so what one object changes reaches
// its descendants but never its siblings. The clip rect means something only while clipped is
// true.
struct Inherited {
    Rect clip;
    bool clipped = false;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    float rotation = 0;
};

// Rects that do not meet give a zero size, not a negative one: x spans 0..10 and 20..30 give x0 =
// 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Depth first: the object's own graphics, then its children in order. Objects without a rect transform
// pass their parent's frame on. Nothing here allocates. One pass over the components sorts out what the
// object carries (the exact-type checks first: most components are one of those or a graphic).
void Visit(const GameObject& object, const UiFrame& frame, bool hasOwnFrame, Inherited inherited, UiGraphicVisitor& visitor) {
    constexpr std::size_t kHeldGraphics = 4;
    const RectTransform* rt = nullptr;
    const RectMask* mask = nullptr;  // the first one, enabled or not
    std::array<Graphic*, kHeldGraphics> graphics{};
    std::size_t graphicCount = 0;
    bool moreGraphics = false;
    for (auto& c : object.components()) {
        Component* component = c.get();
        if (auto* r = ComponentAs<RectTransform>(component)) {
            if (!rt) rt = r;
        } else if (auto* group = ComponentAs<CanvasGroup>(component)) {
            // Groups are folded in before any graphic is visited, so the order of components on
            // the object does not matter. Alphas multiply: 0.5 inside 0.5 leaves 0.25.
            if (group->enabled()) {
                inherited.alpha *= group->alpha;
                inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
                inherited.interactable = inherited.interactable && group->interactable;
            }
        } else if (auto* m = ComponentAs<RectMask>(component)) {
            if (!mask) mask = m;
        } else if (auto* graphic = dynamic_cast<Graphic*>(component)) {
            if (graphicCount < kHeldGraphics) {
                graphics[graphicCount++] = graphic;
            } else {
                // The array is full, so the visit below walks the components again instead of
                // using it; otherwise a fifth graphic would be lost.
                moreGraphics = true;
            }
        }
    }
    UiFrame own = frame;
    // Traverse passes a frame that is already the object's own; applying ChildFrame to it again
    // would place the canvas twice.
    if (rt && !hasOwnFrame) own = rt->ChildFrame(frame);
    if (rt && !hasOwnFrame) inherited.rotation += object.transform().localEulerAngles().z;
    const Rect screenRect = own.ScreenRect();

    if (rt) {
        const auto visit = [&](Graphic& graphic) {
            if (!graphic.enabled()) return;
            visitor.Visit({graphic, own, screenRect, inherited.clip, inherited.clipped, inherited.alpha,
                           inherited.blocksRaycasts, inherited.interactable, inherited.rotation});
        };
        if (!moreGraphics) {
            for (std::size_t i = 0; i < graphicCount; ++i) visit(*graphics[i]);
        } else {
            for (auto& c : object.components())
                if (auto* graphic = dynamic_cast<Graphic*>(c.get())) visit(*graphic);
        }
        // Applied after the object's own graphics were visited, so a mask clips its descendants
        // but not a graphic beside it. Nested masks can only narrow the clip.
        if (mask && mask->enabled()) {
            inherited.clip = inherited.clipped ? Intersect(inherited.clip, screenRect) : screenRect;
            inherited.clipped = true;
        }
    }
    for (const GameObject* child : object.children()) {
        if (!child->alive() || !child->activeInHierarchy()) continue;
        Visit(*child, own, false, inherited, visitor);
    }
}

}  // namespace

float Canvas::scaleFactor() const {
    const Screen screen = Screen::Of(world());
    // A scale of 1 keeps the logarithms here and the division in rootFrame defined when a size is
    // zero or negative.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.width <= 0 || screen.height <= 0) return 1;
    const float logWidth = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    if (expand) return std::exp2(std::min(logWidth, logHeight));
    const float match = Clamp01(matchWidthOrHeight);
    // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 with a match of
    // 0.5 give logs 1 and -1, so the scale is 1, where a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiFrame Canvas::rootFrame() const {
    const Screen screen = Screen::Of(world());
    const float s = scaleFactor();
    UiFrame f;
    f.scale = {s, s};
    // Dividing by the scale gives canvas units: a 1920 × 1080 screen with a 1280 × 720 reference
    // has scale 1.5 and a rect of 1280 × 720.
    f.rect = {0, 0, static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s};
    return f;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* p = gameObject().parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Traverse(UiGraphicVisitor& visitor) const {
    const GameObject& object = gameObject();
    if (!object.alive() || !object.activeInHierarchy()) return;
    // A canvas inside another one is laid out by its own rect transform.
    const RectTransform* rt = GetComponent<RectTransform>();
    const UiFrame frame = isRootCanvas() || !rt ? rootFrame() : rt->frame();
    // Starts from a fresh Inherited, so groups and masks above a nested canvas play no part when
    // it is traversed directly.
    Visit(object, frame, true, Inherited{}, visitor);
}

void Canvas::OnEnable() {
    if (EventSystem* events = world().FindService<EventSystem>()) events->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (EventSystem* events = world().FindService<EventSystem>()) events->RemoveCanvas(*this);
}

}  // namespace engine
