// Stacks its children top to bottom inside its rect, with padding and spacing; it can set their widths and
// heights and share out spare room. Children it places get top-left anchors.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/text_anchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class VerticalLayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = true;   // set each child's width
    bool childControlHeight = false; // set each child's height
    bool childForceExpandWidth = true;   // a controlled child takes the full width
    bool childForceExpandHeight = false; // children share spare height

    // Gathering pass: totals of the children along both axes (children's own layouts must be gathered first).
    void CalculateLayoutInput();
    // Placing pass: positions and sizes of the children inside the group's current rect.
    void SetLayout();
    // What the group needs, from the last gathering pass, in its own units.
    const LayoutSizes& needs(int axis) const { return axis == 0 ? width_ : height_; }

protected:
    void OnEnable() override { signature_ = 0; }
    // Rebuilds the enclosing layout when children were added, removed, shown, hidden or resized.
    void LateUpdate() override;

private:
    std::uint64_t Signature() const;
    RectTransform* rectTransform() const;
    void ChildSizes(const RectTransform& child, int axis, LayoutSizes& out) const;

    LayoutSizes width_;
    LayoutSizes height_;
    std::uint64_t signature_ = 0;
};

}  // namespace engine
