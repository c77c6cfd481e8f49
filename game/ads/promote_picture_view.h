// Puts a promotion picture on a UI raw image at its native size, through a run-time texture the caller owns
// (made on the first showing, replaced by later ones, released with ReleasePicture).
#pragma once

#include "engine/render/render_backend.h"
#include "engine/ui/raw_image.h"

namespace TarnCore::Promote {

void ShowPicture(engine::RawImage& image, const engine::PixelBuffer& picture, engine::TextureId& texture);
void ReleasePicture(engine::TextureId& texture);

}  // namespace TarnCore::Promote
