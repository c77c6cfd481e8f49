// Cutting and scaling RGBA pictures (rows from the top): the photo editor's crop and its 128 × 128 avatar.
#pragma once

#include "engine/render/render_backend.h"

namespace engine {

// The part x, y (from the top-left), width × height of a picture, clamped to it; empty when nothing is
// left.
PixelBuffer CropPixels(const PixelBuffer& source, int x, int y, int width, int height);

// The picture scaled to width × height with bilinear filtering (pixel centres aligned, edges clamped).
// Empty when either size is not positive or the source is empty.
PixelBuffer ResizeBilinear(const PixelBuffer& source, int width, int height);

}  // namespace engine
