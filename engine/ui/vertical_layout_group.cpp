/*
 * Stacks an object's children in a column and reports how much room they need.
 * CalculateLayoutInput totals the children's sizes into width_ and height_, and SetLayout then
 * divides the group's real size using the stored height_, so measuring has to come first. Both get
 * their figures from ChildSizes and skip the same children, which keeps the totals and the placing
 * in step. LateUpdate hashes the state that matters and rebuilds the whole nest of layouts when
 * the hash changes.
 */
#include "engine/ui/vertical_layout_group.h"

#include <algorithm>
#include <bit>

#include "engine/core/game_object.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Places a child along one axis from the parent's top-left corner, anchoring it there on that axis.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, const float* size) {
    // Read before the anchors change, because the size depends on them.
    const Vector2 current = child.size();
    if (axis == 0) {
        child.anchorMin.x = child.anchorMax.x = 0;
        child.sizeDelta.x = size ? *size : current.x;
        // With both anchors equal, sizeDelta is the size itself. The position is that of the
        // pivot: pos 10, width 100 and pivot 0.5 give 60.
        child.anchoredPosition.x = pos + child.sizeDelta.x * child.pivot.x;
    } else {
        child.anchorMin.y = child.anchorMax.y = 1;
        child.sizeDelta.y = size ? *size : current.y;
        // pos counts down from the top while y runs upward: pos 20, height 40 and pivot 0.5 give
        // -40.
        child.anchoredPosition.y = -pos - child.sizeDelta.y * (1 - child.pivot.y);
    }
}

template <class F>
void ForEachLaidOutChild(const GameObject& parent, F&& f) {
    for (GameObject* child : parent.children()) {
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!LayoutRebuilder::IgnoredByLayout(rt)) f(*rt);
    }
}

void Mix(std::uint64_t& h, std::uint64_t v) {
    // The result depends on the order of mixing, so swapping two children changes the hash as
    // well.
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}
void Mix(std::uint64_t& h, float v) { Mix(h, static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }

}  // namespace

RectTransform* VerticalLayoutGroup::rectTransform() const { return GetComponent<RectTransform>(); }

void VerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, LayoutSizes& out) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (control) {
        out = LayoutRebuilder::SizesOf(child, axis);
    } else {
        const Vector2 size = child.size();
        // An uncontrolled child has its current size as both minimum and preferred, so a lack of
        // room never shrinks its slot.
        out = {axis == 0 ? size.x : size.y, axis == 0 ? size.x : size.y, 0};
    }
    // Forced expansion grants at least one share and keeps a larger one. For an uncontrolled child
    // only the slot grows; the child keeps its size and is aligned inside it.
    if (expand) out.flexible = std::max(out.flexible, 1.0f);
}

void VerticalLayoutGroup::CalculateLayoutInput() {
    for (int axis = 0; axis < 2; ++axis) {
        const bool alongColumn = axis == 1;
        const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
        LayoutSizes total{pad, pad, 0};
        int count = 0;
        ForEachLaidOutChild(gameObject(), [&](RectTransform& child) {
            LayoutSizes s;
            ChildSizes(child, axis, s);
            if (alongColumn) {
                total.min += s.min + spacing;
                total.preferred += s.preferred + spacing;
                total.flexible += s.flexible;
            } else {
                // Across the column children share the same width, so the most demanding one
                // decides and nothing is summed.
                total.min = std::max(total.min, s.min + pad);
                total.preferred = std::max(total.preferred, s.preferred + pad);
                total.flexible = std::max(total.flexible, s.flexible);
            }
            ++count;
        });
        // Each child added one spacing, but gaps lie only between children. Three children of 30
        // with spacing 10 and padding 5 at top and bottom come to 10 + 120 - 10 = 120. An empty
        // group needs just its padding.
        if (alongColumn && count > 0) {
            total.min -= spacing;
            total.preferred -= spacing;
        }
        total.preferred = std::max(total.preferred, total.min);
        (axis == 0 ? width_ : height_) = total;
    }
}

void VerticalLayoutGroup::SetLayout() {
    RectTransform* own = rectTransform();
    if (!own) return;
    const Vector2 size = own->size();
    const float alignX = HorizontalAlignment(childAlignment);
    const float alignY = VerticalAlignmentFromTop(childAlignment);

    // Across: each child within the padded width.
    const float inner = size.x - padding.left - padding.right;
    ForEachLaidOutChild(gameObject(), [&](RectTransform& child) {
        LayoutSizes s;
        ChildSizes(child, 0, s);
        // A flexible child may fill the row, another stops at its preferred width, and neither
        // goes below its minimum. With inner 300, min 50 and preferred 120 the width is 120; with
        // inner 40 it is 50 and sticks out. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires.
        const float width = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0 ? size.x : s.preferred));
        const float start = padding.left + (inner - width) * alignX;
        if (childControlWidth) SetChildAlongAxis(child, 0, start, &width);
        else SetChildAlongAxis(child, 0, start + (width - child.size().x) * alignX, nullptr);
    });

    // Down the column: between minimum and preferred heights when short of room, spare room to the flexible.
    float pos = padding.top;
    float perFlexible = 0;
    // With 260 to fill and 200 preferred, the surplus is 60. If no child is flexible, middle
    // alignment starts the column 30 lower; if the shares add up to 3, each share is worth 20.
    if (const float surplus = size.y - height_.preferred; surplus > 0) {
        if (height_.flexible == 0) pos = padding.top + surplus * alignY;
        else perFlexible = surplus / height_.flexible;
    }
    float minToPreferred = 0;
    // Equal totals would divide by zero, and then each child's minimum equals its preferred
    // height, so the factor does not matter. With totals of 100 and 200 and a height of 150 it is
    // 0.5, and a child ranging from 20 to 60 gets 40.
    if (height_.min != height_.preferred)
        minToPreferred = Clamp01((size.y - height_.min) / (height_.preferred - height_.min));
    ForEachLaidOutChild(gameObject(), [&](RectTransform& child) {
        LayoutSizes s;
        ChildSizes(child, 1, s);
        const float height = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * perFlexible;
        if (childControlHeight) SetChildAlongAxis(child, 1, pos, &height);
        else SetChildAlongAxis(child, 1, pos + (height - child.size().y) * alignY, nullptr);
        // Advances by the slot's height, not the child's, so an uncontrolled child smaller than
        // its slot leaves the rest of it empty.
        pos += height + spacing;
    });
}

std::uint64_t VerticalLayoutGroup::Signature() const {
    std::uint64_t h = 0xCBF29CE484222325ull;
    if (const RectTransform* own = rectTransform()) {
        const Vector2 size = own->size();
        Mix(h, size.x);
        Mix(h, size.y);
    }
    for (const GameObject* child : gameObject().children()) {
        // Identifies the child itself, so replacing one by another of equal size still counts as a
        // change.
        Mix(h, (static_cast<std::uint64_t>(child->handle().index) << 32) | child->handle().generation);
        // A destroyed child can stay in the list until the end of the frame, so its state is
        // hashed along with its presence.
        Mix(h, static_cast<std::uint64_t>(child->alive() && child->activeSelf()));
        if (const RectTransform* rt = child->GetComponent<RectTransform>()) {
            // Sizes are hashed but positions are not: moving a child by hand starts no rebuild,
            // though the next rebuild puts it back in the column.
            Mix(h, rt->sizeDelta.x);
            Mix(h, rt->sizeDelta.y);
        }
        if (const LayoutElement* le = child->GetComponent<LayoutElement>()) {
            Mix(h, static_cast<std::uint64_t>(le->enabled() && le->ignoreLayout));
            Mix(h, le->preferredHeight);
            Mix(h, le->minHeight);
            Mix(h, le->flexibleHeight);
            Mix(h, le->preferredWidth);
        }
    }
    return h;
}

void VerticalLayoutGroup::LateUpdate() {
    if (Signature() == signature_) return;
    // The outermost of the nested layouts this group belongs to, so fitters above it follow too.
    GameObject* top = &gameObject();
    // The climb stops at the first ancestor with neither component, so a plain object between two
    // groups separates their layouts. Disabled groups and fitters still count as links here.
    for (GameObject* p = top->parent(); p; p = p->parent()) {
        if (!p->GetComponent<VerticalLayoutGroup>() && !p->GetComponent<ContentSizeFitter>()) break;
        top = p;
    }
    if (RectTransform* root = top->GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    // Hashed again because the rebuild itself may resize this group and its children; keeping the
    // earlier value would set off another rebuild in the next frame.
    signature_ = Signature();
}

}  // namespace engine
