// Pictures read from files or bytes into RGBA pixels: JPEG (libjpeg-turbo) and PNG (libpng), told apart by
// their first bytes. For photos the player picks and pictures standing in for a camera.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "engine/render/render_backend.h"

namespace engine {

// None, with the reason in error, when the bytes are neither a JPEG nor a PNG that decodes, or when the
// picture is larger than maxSide on a side.
std::optional<PixelBuffer> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error, int maxSide = 8192);
// The same for a file of at most maxBytes.
std::optional<PixelBuffer> ReadImageFile(const std::filesystem::path& file, std::string& error, int maxSide = 8192,
                                         std::uintmax_t maxBytes = 64u << 20);

}  // namespace engine
