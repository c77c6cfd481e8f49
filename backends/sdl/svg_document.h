// One SVG art file, parsed once and rasterised at whatever pixel size the renderer asks for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace backends::sdl {

class SvgDocument {
public:
    // The parsed file, or null with an error (missing file, not SVG).
    static std::unique_ptr<SvgDocument> Load(const std::filesystem::path& file, std::string& error);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // The size the file declares (its width and height, else its view box), in pixels.
    engine::Vector2 size() const { return size_; }

    // Draws the whole picture stretched over width × height pixels into out: 32-bit ARGB words (alpha in the
    // top byte), not premultiplied, rows from the top. False with an error when drawing fails.
    bool Rasterize(int width, int height, std::vector<std::uint32_t>& out, std::string& error) const;

private:
    SvgDocument(void* handle, engine::Vector2 size) : handle_(handle), size_(size) {}

    void* handle_;  // RsvgHandle
    engine::Vector2 size_;
};

}  // namespace backends::sdl
