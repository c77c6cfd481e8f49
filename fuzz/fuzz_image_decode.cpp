// Pictures from outside (a picked photo, a camera stand-in, a friend's avatar): any bytes decode as JPEG or
// PNG or are refused with a reason; whatever decodes is searched for QR codes without harm.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/image/image_file.h"
#include "engine/image/qr_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto image = engine::DecodeImage(std::span<const std::uint8_t>(data, size), error, 256);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image->width <= 0 || image->height > 256 ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
        std::abort();
    engine::LuminanceImage grey;
    engine::LuminanceOf(image->rgba, image->width, image->height, grey);
    (void)engine::DecodeQrCodes(grey);
    return 0;
}
