/*
 * Sizes the UI element to the picture's pixel dimensions and puts the pixels in a run-time texture
 * whose id the caller keeps between calls, 0 meaning none.
 */
#include "game/ads/promote_picture_view.h"

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/runtime_textures.h"
#include "engine/ui/rect_transform.h"

namespace TarnCore::Promote {

void ShowPicture(engine::RawImage& image, const engine::PixelBuffer& picture, engine::TextureId& texture) {
    engine::RectTransform::Of(image.gameObject()).sizeDelta = {static_cast<float>(picture.width),
                                                               static_cast<float>(picture.height)};
    auto* textures = engine::World::Current().FindService<engine::RuntimeTextures>();
    if (!textures) return;
    const std::vector<std::uint8_t>& rgba = picture.rgba;
    // The texture is reused when Replace takes the new pixels; otherwise a new one is made and its
    // id goes back through the reference.
    if (!texture || !textures->Replace(texture, picture.width, picture.height, rgba)) {
        textures->Release(texture);
        texture = textures->Create(picture.width, picture.height, rgba);
    }
    image.texture = texture;
}

void ReleasePicture(engine::TextureId& texture) {
    // The world may be gone at shutdown. The id is zeroed either way, so a second call releases
    // nothing.
    if (texture && engine::World::HasCurrent())
        if (auto* textures = engine::World::Current().FindService<engine::RuntimeTextures>()) textures->Release(texture);
    texture = 0;
}

}  // namespace TarnCore::Promote
