// The pixel size an SVG file declares on its root element: what a sprite made from it measures at scale 1.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// From the root <svg> element's width and height (plain numbers or "px"), else from its viewBox. None when
// the text has no <svg> element or the size is missing, not positive or in other units.
std::optional<PixelSize> SvgSize(std::string_view svgText);
std::optional<PixelSize> SvgFileSize(const std::filesystem::path& file);

}  // namespace engine
