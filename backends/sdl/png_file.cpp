/*
 * Converts between engine pixel buffers and image files through temporary SDL surfaces. Both
 * directions use tightly packed RGBA bytes, four to a pixel, with no padding between rows. Each
 * function frees the surfaces it makes on every path.
 */
#include "backends/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace backends::sdl {

// The size check widens to size_t before multiplying, so large dimensions do not overflow int; a
// 2x2 image needs 16 bytes. The surface borrows the buffer's memory, and freeing it leaves the
// pixels with their owner.
std::string WritePng(const engine::PixelBuffer& pixels, const std::filesystem::path& file) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() < static_cast<std::size_t>(pixels.width) * pixels.height * 4)
        return "no pixels to write";
    // SDL only reads the pixels, whatever the missing const says.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.rgba.data()), pixels.width,
                                                              pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::string("cannot wrap the pixels: ") + SDL_GetError();
    const int result = IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) return "cannot write " + file.string() + ": " + IMG_GetError();
    return {};
}

std::optional<engine::PixelBuffer> ReadPng(const std::filesystem::path& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        error = "cannot read " + file.string() + ": " + IMG_GetError();
        return std::nullopt;
    }
    // Palette, grey or RGB images all become RGBA32 here, so the copy below has one layout to
    // handle.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = std::string("cannot convert ") + file.string() + ": " + SDL_GetError();
        return std::nullopt;
    }
    engine::PixelBuffer out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while the buffer
    // has no padding.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace backends::sdl
