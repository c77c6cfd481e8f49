// One finger on the screen as the game sees it in a frame.
#pragma once

#include "engine/core/math.h"

namespace engine {

// Began and Ended (or Canceled) last exactly one frame; a finger that does not move is Stationary.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, origin at the bottom left of the screen
    Vector2 deltaPosition;  // movement since the previous frame, in pixels
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
