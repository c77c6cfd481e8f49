// QR symbols (ISO/IEC 18004) made and read with ZXing: text to a square black-on-white picture, and the
// texts of the QR codes found in a grey picture (a camera frame, an image file).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

// One brightness byte per pixel, rows from the top.
struct LuminanceImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The text as a QR symbol drawn over side × side RGBA pixels, rows from the top (the symbol's first
// module row at the top): dark modules black, the rest (quiet zone included) white, all opaque. The
// library's default error correction and quiet zone. None when the text does not fit a QR symbol or the
// side is not positive.
std::optional<PixelBuffer> EncodeQrCode(std::string_view text, int side);

// The brightness of RGBA pixels (rows from the top), into out, whose storage is reused.
void LuminanceOf(std::span<const std::uint8_t> rgba, int width, int height, LuminanceImage& out);

// The texts of every QR code found, binarised with the local-average (hybrid) method; empty when none is
// found or the image is smaller than its size says.
std::vector<std::string> DecodeQrCodes(const LuminanceImage& image);

}  // namespace engine
