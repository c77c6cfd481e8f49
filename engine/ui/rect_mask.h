// Clips its descendants to its rect, in drawing and in hits: the viewport of a scrolling list.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectMask final : public Component {};

}  // namespace engine
