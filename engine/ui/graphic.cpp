/*
 * Finds the rect transform on the graphic's own object and reads the tint from its source, if set.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::tint() const { return tintSource_ ? tintSource_->CurrentTint() : Color::White(); }

}  // namespace engine
