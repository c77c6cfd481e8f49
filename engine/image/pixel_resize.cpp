/*
 * Cuts and scales pictures stored as packed rows of four bytes per pixel, so pixel x, y starts at
 * byte (y × width + x) × 4. Both functions leave the source unchanged and return a new buffer, or
 * an empty one when there is nothing to produce.
 */
#include "engine/image/pixel_resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

PixelBuffer CropPixels(const PixelBuffer& source, int x, int y, int width, int height) {
    PixelBuffer out;
    // Parts outside the picture are cut off, not shifted inside: with a source 100 wide, x = -10
    // and width = 50 give columns 0 to 39. Using x0 and y0 as lower bounds below turns a negative
    // size into an empty result.
    const int x0 = std::clamp(x, 0, source.width), y0 = std::clamp(y, 0, source.height);
    const int x1 = std::clamp(x + width, x0, source.width), y1 = std::clamp(y + height, y0, source.height);
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int row = 0; row < out.height; ++row)
        std::memcpy(&out.rgba[static_cast<std::size_t>(row) * out.width * 4],
                    &source.rgba[(static_cast<std::size_t>(y0 + row) * source.width + x0) * 4],
                    static_cast<std::size_t>(out.width) * 4);
    return out;
}

PixelBuffer ResizeBilinear(const PixelBuffer& source, int width, int height) {
    PixelBuffer out;
    if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return out;
    if (source.rgba.size() < static_cast<std::size_t>(source.width) * source.height * 4) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const float scaleX = static_cast<float>(source.width) / width;
    const float scaleY = static_cast<float>(source.height) / height;
    const auto at = [&](int px, int py, int channel) {
        return static_cast<float>(source.rgba[(static_cast<std::size_t>(py) * source.width + px) * 4 + channel]);
    };
    for (int y = 0; y < height; ++y) {
        // The half-pixel terms line up pixel centres: shrinking 4 rows to 2 samples at 0.5 and
        // 2.5. Enlarging 2 rows to 4 would start at -0.25, which the clamp raises to 0.
        const float sy = std::clamp((y + 0.5f) * scaleY - 0.5f, 0.0f, static_cast<float>(source.height - 1));
        const int y0 = static_cast<int>(sy);
        // On the last row both indices are equal, so it blends with itself.
        const int y1 = std::min(y0 + 1, source.height - 1);
        const float fy = sy - y0;
        for (int x = 0; x < width; ++x) {
            const float sx = std::clamp((x + 0.5f) * scaleX - 0.5f, 0.0f, static_cast<float>(source.width - 1));
            const int x0 = static_cast<int>(sx);
            const int x1 = std::min(x0 + 1, source.width - 1);
            const float fx = sx - x0;
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) * (1 - fx) + at(x1, y0, c) * fx;
                const float bottom = at(x0, y1, c) * (1 - fx) + at(x1, y1, c) * fx;
                // The weights add up to 1, so the result stays within 0 to 255 and fits a byte.
                out.rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return out;
}

}  // namespace engine
