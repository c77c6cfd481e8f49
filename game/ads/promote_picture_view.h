// Puts a promotion picture on a UI raw image at its native size.
#pragma once

#include "engine/image/jpeg_image.h"

namespace engine {
class RawImage;
}

namespace TarnCore::Promote {

void ShowPicture(engine::RawImage& image, const engine::DecodedImage& picture);

}  // namespace TarnCore::Promote
