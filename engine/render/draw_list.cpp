/*
 * Blanks a draw list between frames; clearing the vector keeps its capacity for the next one.
 */
#include "engine/render/draw_list.h"

namespace engine {

void DrawList::Reset(Vector2 screenSize, int antiAliasing) {
    commands_.clear();
    screenSize_ = screenSize;
    antiAliasing_ = antiAliasing;
    worldView = {};
    pixelsPerUnit = 0;
    worldEnd = 0;
}

}  // namespace engine
