// JPEG pictures decoded to pixels (libjpeg), for pictures the game receives at run time (avatars).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// A picture as 32-bit ARGB pixels, rows from the top, one 0xAARRGGBB value per pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// None when the bytes are not a JPEG that decodes, or when it is larger than maxSide on a side.
std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes, int maxSide = 4096);

}  // namespace engine
