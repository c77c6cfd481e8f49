// Uploaded JPEGs: a structural check without decoding (start and end markers, well-formed segments up to
// the scan, a frame header whose width and height are within bounds), and the avatar picture as the server
// keeps it: decoded whole and encoded again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace server {

struct JpegSize {
    int width = 0;
    int height = 0;
};

// The picture's size, or width 0 when the bytes are not a JPEG of that form.
JpegSize CheckJpeg(std::span<const std::uint8_t> bytes);

// A JPEG of exactly `width` × `height` decoded whole and encoded again, so that only its pixels are kept
// (no metadata, comments or bytes after its end go to other players); none when the bytes do not decode
// to such a picture without a warning.
std::optional<std::vector<std::uint8_t>> ReencodeJpeg(std::span<const std::uint8_t> bytes, int width, int height);

}  // namespace server
