// Lays out a part of the UI now: sizes are gathered from the children up, then layout groups place their
// children and content-size fitters size their elements from the top down. Layout groups also rebuild by
// themselves at the end of a frame in which their children changed; call this after filling a list when
// the positions are needed in the same frame (to scroll it, say).
#pragma once

namespace engine {

class RectTransform;

// What an element asks of a layout along one axis (0 width, 1 height), in its parent's units.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform& root);

    // An element's layout sizes: its LayoutElement where set, else its own layout group's needs, else its
    // current size (so a child keeps its size unless the group stretches it). Valid after the gathering pass.
    static LayoutSizes SizesOf(const RectTransform& element, int axis);
    // Whether a layout group leaves this child out (inactive, no rect transform, or ignoreLayout).
    static bool IgnoredByLayout(const RectTransform* element);
};

}  // namespace engine
