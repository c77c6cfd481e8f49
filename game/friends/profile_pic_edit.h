// The photo editor's gestures, on the photo: one finger (or the mouse) moves it; a second finger starts a
// pinch that scales the zoom container (its parent) by the change in finger distance / 100 each frame,
// kept within 0.5 … 10. Each pinch starts from container scale 1: the zoom so far is folded into the
// photo first, keeping what the screen shows.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

class ProfilePicEdit : public engine::Component {
public:
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 10;

    bool isTwoTouch = false;
    engine::Vector2 firstTouch;
    engine::Vector2 secondTouch;
    float lastDistance = 0;
    float twoTouchDistance = 0;

    void Update() override;

    // The container's zoom folded into the photo: container scale 1, the photo as large and where it was.
    void FoldZoom();
};
