// A structural check of an uploaded JPEG without decoding it: start and end markers, well-formed segments
// up to the scan, and a frame header whose width and height are within bounds.
#pragma once

#include <cstdint>
#include <span>

namespace server {

struct JpegSize {
    int width = 0;
    int height = 0;
};

// The picture's size, or width 0 when the bytes are not a JPEG of that form.
JpegSize CheckJpeg(std::span<const std::uint8_t> bytes);

}  // namespace server
