// JPEG pictures decoded to pixels and encoded from them (libjpeg-turbo): avatars received and sent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

// A picture as 32-bit ARGB pixels, rows from the top, one 0xAARRGGBB value per pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// None when the bytes are not a JPEG that decodes, or when it is larger than maxSide on a side.
std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes, int maxSide = 4096);
// The picture as RGBA bytes into out, whose storage is reused.
void ToPixels(const DecodedImage& image, PixelBuffer& out);

// RGBA pixels (rows from the top; alpha ignored) as a baseline JPEG of the library's default quality. Empty
// when the size is not positive, larger than maxSide, or fewer than width × height × 4 bytes are given.
std::vector<std::uint8_t> EncodeJpeg(std::span<const std::uint8_t> rgba, int width, int height, int maxSide = 4096);

}  // namespace engine
