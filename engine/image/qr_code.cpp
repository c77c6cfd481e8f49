/*
 * Draws text as a QR picture and reads QR texts back through ZXing. Reading takes two steps:
 * LuminanceOf reduces RGBA to one brightness byte per pixel, and DecodeQrCodes searches that
 * image. The caller owns the LuminanceImage between them and can reuse it for the next picture.
 */
#include "engine/image/qr_code.h"

// Results give their text as UTF-8.
#define ZX_USE_UTF8 1
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <exception>

#include "engine/log/log.h"

namespace engine {

std::optional<PixelBuffer> EncodeQrCode(std::string_view text, int side) {
    if (side <= 0) return std::nullopt;
    ZXing::BitMatrix modules;
    try {
        modules = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).encode(std::string(text), side, side);
    } catch (const std::exception& e) {
        // Too long for the largest symbol, or a text the encoder refuses.
        Log::Warning(std::string("QR code not made: ") + e.what());
        return std::nullopt;
    }
    // The encoder returns a larger matrix when the symbol and its quiet zone need more than side
    // pixels. Even the smallest symbol has 21 modules across, so a side of 10 ends here.
    if (modules.width() != side || modules.height() != side) return std::nullopt;
    PixelBuffer out;
    out.width = side;
    out.height = side;
    // Sets white and full opacity at once; the loop then only blackens the colour bytes of dark
    // modules.
    out.rgba.assign(static_cast<std::size_t>(side) * side * 4, 255);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (modules.get(x, y)) {
                std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * side + x) * 4];
                p[0] = p[1] = p[2] = 0;
            }
    return out;
}

void LuminanceOf(std::span<const std::uint8_t> rgba, int width, int height, LuminanceImage& out) {
    // A size that is not positive counts as no pixels and leaves an empty image, which
    // DecodeQrCodes turns away.
    const std::size_t count = width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
    if (rgba.size() < count * 4) {
        out.width = out.height = 0;
        out.pixels.clear();
        return;
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(count);
    // The weights add up to 256, so white stays 255, and pure red gives 255 × 77 >> 8 = 76.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // Rec. 601 weights in fixed point, as camera pictures are usually graded.
        out.pixels[i] = static_cast<std::uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
    }
}

std::vector<std::string> DecodeQrCodes(const LuminanceImage& image) {
    std::vector<std::string> texts;
    if (image.width <= 0 || image.height <= 0) return texts;
    if (image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) return texts;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setBinarizer(ZXing::Binarizer::LocalAverage);
    // The view refers to the pixels without copying them and trusts the given size, hence the
    // length check above.
    const ZXing::ImageView view(image.pixels.data(), image.width, image.height, ZXing::ImageFormat::Lum);
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (result.isValid()) texts.push_back(result.text());
    return texts;
}

}  // namespace engine
