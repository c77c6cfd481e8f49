#include "game/ads/promote_picture_view.h"

#include "engine/core/game_object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"

namespace TarnCore::Promote {

void ShowPicture(engine::RawImage& image, const engine::DecodedImage& picture) {
    engine::RectTransform::Of(image.gameObject()).sizeDelta = {static_cast<float>(picture.width),
                                                               static_cast<float>(picture.height)};
}

}  // namespace TarnCore::Promote
