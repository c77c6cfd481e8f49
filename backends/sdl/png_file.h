// PNG files of pixel buffers: screenshots of the window, and reading them back in tests.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/render/render_backend.h"

namespace backends::sdl {

// Writes RGBA pixels (rows from the top) as a PNG. Empty on success, else what went wrong.
std::string WritePng(const engine::PixelBuffer& pixels, const std::filesystem::path& file);
// Reads an image file into RGBA pixels; none with an error when it cannot be read.
std::optional<engine::PixelBuffer> ReadPng(const std::filesystem::path& file, std::string& error);

}  // namespace backends::sdl
