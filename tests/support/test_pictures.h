// Small JPEG pictures made on the spot, for the tests of pictures the game downloads: a plain colour with a
// lighter band across the middle third, so a picture on screen can be told from its background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/jpeg_image.h"

namespace test_support {

inline std::string MakeJpeg(int width, int height, std::uint32_t rgb) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const bool band = y > height / 3 && y < height * 2 / 3;
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4];
            for (int c = 0; c < 3; ++c) {
                const int value = static_cast<int>((rgb >> (16 - 8 * c)) & 0xff);
                pixel[c] = static_cast<std::uint8_t>(band ? (value + 255) / 2 : value);
            }
            pixel[3] = 255;
        }
    }
    const std::vector<std::uint8_t> bytes = engine::EncodeJpeg(rgba, width, height);
    return {bytes.begin(), bytes.end()};
}

}  // namespace test_support
