/*
 * Turns encoded picture bytes into RGBA pixels, choosing the decoder by the leading bytes and not
 * by the file name. ReadImageFile loads a whole file and passes it to DecodeImage, which hands it
 * to FromJpeg or FromPng. A step that fails writes its reason to error and returns none; on
 * success error keeps whatever it held before.
 */
#include "engine/image/image_file.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/image/jpeg_image.h"

namespace engine {
namespace {

bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }
bool IsPng(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), kSignature, 8) == 0;
}

std::optional<PixelBuffer> FromJpeg(std::span<const std::uint8_t> bytes, std::string& error, int maxSide) {
    const auto image = DecodeJpeg(bytes, maxSide);
    if (!image) {
        error = "not a JPEG that decodes, or larger than " + std::to_string(maxSide) + " pixels on a side";
        return std::nullopt;
    }
    PixelBuffer out;
    ToPixels(*image, out);
    return out;
}

std::optional<PixelBuffer> FromPng(std::span<const std::uint8_t> bytes, std::string& error, int maxSide) {
    png_image image;
    // libpng's simplified interface needs the structure zeroed and its version set before the
    // first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = std::string("not a PNG that decodes: ") + image.message;
        return std::nullopt;
    }
    // The header already gives the size, so an oversized picture is refused before its pixel
    // buffer is allocated. The read is still open here, hence the png_image_free on this way out.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        png_image_free(&image);
        error = "larger than " + std::to_string(maxSide) + " pixels on a side";
        return std::nullopt;
    }
    // Makes libpng convert grey, palette and 16-bit pictures to 8-bit RGBA. It must be set before
    // PNG_IMAGE_SIZE, which depends on it: 100 × 50 pixels take 20000 bytes.
    image.format = PNG_FORMAT_RGBA;
    PixelBuffer out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = std::string("not a PNG that decodes: ") + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace

std::optional<PixelBuffer> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error, int maxSide) {
    if (IsJpeg(bytes)) return FromJpeg(bytes, error, maxSide);
    if (IsPng(bytes)) return FromPng(bytes, error, maxSide);
    error = "neither a JPEG nor a PNG picture";
    return std::nullopt;
}

std::optional<PixelBuffer> ReadImageFile(const std::filesystem::path& file, std::string& error, int maxSide,
                                         std::uintmax_t maxBytes) {
    // With an error code, a missing file ends as a message instead of an exception.
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(file, failure);
    if (failure) {
        error = "cannot read " + file.string() + ": " + failure.message();
        return std::nullopt;
    }
    if (size > maxBytes) {
        error = file.string() + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that has shrunk since its size was taken fails here, while an empty one passes and is
    // refused by DecodeImage.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::string why;
    auto image = DecodeImage(bytes, why, maxSide);
    if (!image) error = file.string() + ": " + why;
    return image;
}

}  // namespace engine
