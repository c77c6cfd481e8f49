/*
 * Runs a layout in two recursive walks over a UI subtree. The first visits children before their
 * parent, so a group adds up needs its children have already worked out, and it applies the
 * content-size fitters on the way up. The second visits the parent first, so a child gets its size
 * before its own group divides that size among its children. Both walks skip the same ignored
 * children, and SizesOf settles which of a child's competing sizes counts.
 */
#include "engine/ui/layout_rebuilder.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertical_layout_group.h"

namespace engine {
namespace {

// A disabled component counts as absent, so switching off a group, fitter or LayoutElement takes
// it out of the layout.
template <class T>
T* Enabled(const GameObject& o) {
    T* c = o.GetComponent<T>();
    return c && c->enabled() ? c : nullptr;
}

void Gather(RectTransform& element) {
    GameObject& object = element.gameObject();
    for (GameObject* child : object.children())
        if (RectTransform* rt = child->GetComponent<RectTransform>(); !LayoutRebuilder::IgnoredByLayout(rt)) Gather(*rt);
    // Must come before the fitter below, whose SizesOf call reads the needs that this stores in
    // the group.
    if (auto* group = Enabled<VerticalLayoutGroup>(object)) group->CalculateLayoutInput();
    // Fitted sizes are known now, so the parent's group sees a child's final size when it places it.
    if (auto* fitter = Enabled<ContentSizeFitter>(object)) {
        for (int axis = 0; axis < 2; ++axis) {
            const ContentSizeFitter::FitMode mode = fitter->fit(axis);
            if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
            const LayoutSizes sizes = LayoutRebuilder::SizesOf(element, axis);
            element.SetSizeWithCurrentAnchors(axis, mode == ContentSizeFitter::FitMode::MinSize ? sizes.min : sizes.preferred);
        }
    }
}

void Place(RectTransform& element) {
    GameObject& object = element.gameObject();
    if (auto* group = Enabled<VerticalLayoutGroup>(object)) group->SetLayout();
    for (GameObject* child : object.children())
        if (RectTransform* rt = child->GetComponent<RectTransform>(); !LayoutRebuilder::IgnoredByLayout(rt)) Place(*rt);
}

}  // namespace

bool LayoutRebuilder::IgnoredByLayout(const RectTransform* element) {
    if (!element) return true;
    const GameObject& o = element->gameObject();
    if (!o.alive() || !o.activeInHierarchy()) return true;  // destroyed rows wait for the frame's end
    const LayoutElement* le = Enabled<LayoutElement>(o);
    return le && le->ignoreLayout;
}

LayoutSizes LayoutRebuilder::SizesOf(const RectTransform& element, int axis) {
    const GameObject& o = element.gameObject();
    LayoutSizes s;
    if (const auto* group = Enabled<VerticalLayoutGroup>(o)) {
        s = group->needs(axis);
    } else {
        const Vector2 size = element.size();
        // Without a group only the preferred size is known; min and flexible stay 0 unless a
        // LayoutElement sets them.
        s.preferred = axis == 0 ? size.x : size.y;
    }
    if (const auto* le = Enabled<LayoutElement>(o)) {
        const float min = axis == 0 ? le->minWidth : le->minHeight;
        const float preferred = axis == 0 ? le->preferredWidth : le->preferredHeight;
        const float flexible = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (min >= 0) s.min = min;
        if (preferred >= 0) s.preferred = preferred;
        if (flexible >= 0) s.flexible = flexible;
    }
    // A larger minimum wins: minHeight 50 with preferredHeight 30 gives a preferred height of 50.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    // Only the root's activity is checked here; its own ignoreLayout does not stop a rebuild that
    // starts at it.
    if (!root.gameObject().activeInHierarchy()) return;
    Gather(root);
    Place(root);
}

}  // namespace engine
