/*
 * Asks the SpriteSizes service for the sprite's pixel size and applies it to the rect, axis 0 for
 * width and 1 for height; without a size or rect, nothing changes.
 */
#include "engine/ui/image.h"

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_sizes.h"

namespace engine {

std::optional<Vector2> Image::spriteSize() const {
    const SpriteSizes* sizes = world().FindService<SpriteSizes>();
    return sizes ? sizes->SizeOf(sprite) : std::nullopt;
}

bool Image::SetNativeSize() {
    const auto size = spriteSize();
    RectTransform* rt = rectTransform();
    if (!size || !rt) return false;
    rt->SetSizeWithCurrentAnchors(0, size->x);
    rt->SetSizeWithCurrentAnchors(1, size->y);
    return true;
}

}  // namespace engine
