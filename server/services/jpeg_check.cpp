/*
 * Walks the segments from the start marker to the scan, keeping the size from the frame header on
 * the way; the picture data itself is not examined.
 */
#include "server/services/jpeg_check.h"

namespace server {

JpegSize CheckJpeg(std::span<const std::uint8_t> b) {
    const std::size_t n = b.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8 || b[n - 2] != 0xFF || b[n - 1] != 0xD9) return {};
    JpegSize size;
    std::size_t at = 2;
    while (at + 4 <= n) {
        if (b[at] != 0xFF) return {};
        const std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) return {};
        // Big-endian, counting its own two bytes but not the marker: 00 11 gives 17, so the next
        // segment begins 19 bytes on.
        const std::size_t length = (std::size_t{b[at + 2]} << 8) | b[at + 3];
        if (length < 2 || at + 2 + length > n) return {};
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Eight bytes cover the length, precision, height, width and component count, so the
            // reads below stay inside the segment.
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
