/*
 * Checks uploaded JPEGs in two stages. CheckJpeg walks the segment headers and finds the size
 * without decoding; ReencodeJpeg starts with it, so a picture of the wrong size is turned away
 * before a decoder or pixel buffer exists.
 */
#include "server/services/jpeg_check.h"

#include <turbojpeg.h>

namespace server {

JpegSize CheckJpeg(std::span<const std::uint8_t> b) {
    const std::size_t n = b.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[n - 2] != 0xFF || b[n - 1] != 0xD9) return {};
    JpegSize size;
    std::size_t at = 2;
    // Four bytes must remain: the marker's two and the two of the length.
    while (at + 4 <= n) {
        if (b[at] != 0xFF) return {};
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers carry no length field, so the walk could not step over them.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) return {};
        const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
        // The length includes its own two bytes but not the marker: a length of 16 moves the walk
        // on by 18.
        if (length < 2 || at + 2 + length > n) return {};
        // C4, C8 and CC lie within the range of frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Eight bytes of length cover the height and width read below, up to at + 8.
            if (length < 8) return {};
            size.height = (b[at + 5] << 8) | b[at + 6];
            size.width = (b[at + 7] << 8) | b[at + 8];
        }
        if (marker == 0xDA) return size.width > 0 && size.height > 0 ? size : JpegSize{};  // the scan follows
        at += 2 + length;
    }
    return {};
}

}  // namespace server

namespace server {
namespace {

// Closes the TurboJPEG handle on every way out of the function; a failed init leaves it null.
struct Handle {
    tjhandle handle;
    explicit Handle(tjhandle h) : handle(h) {}
    ~Handle() {
        if (handle) tjDestroy(handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

constexpr int kQuality = 90;

}  // namespace

std::optional<std::vector<std::uint8_t>> ReencodeJpeg(std::span<const std::uint8_t> bytes, int width, int height) {
    const JpegSize size = CheckJpeg(bytes);
    // A failed check gives 0 × 0, which matches no real size.
    if (size.width != width || size.height != height) return std::nullopt;
    const Handle decoder(tjInitDecompress());
    if (!decoder.handle) return std::nullopt;
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h,
                            &subsampling, &colorspace) != 0 ||
        w != width || h != height)
        return std::nullopt;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // A damaged or endless progressive picture is refused rather than half decoded.
    if (tjDecompress2(decoder.handle, bytes.data(), static_cast<unsigned long>(bytes.size()), rgb.data(), w, 0, h,
                      TJPF_RGB, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return std::nullopt;
    const Handle encoder(tjInitCompress());
    if (!encoder.handle) return std::nullopt;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (tjCompress2(encoder.handle, rgb.data(), w, 0, h, TJPF_RGB, &out, &outSize, TJSAMP_420, kQuality, 0) != 0) {
        tjFree(out);
        return std::nullopt;
    }
    // The library allocated `out`, so the bytes are copied before tjFree releases it.
    std::vector<std::uint8_t> jpeg(out, out + outSize);
    tjFree(out);
    return jpeg;
}

}  // namespace server
