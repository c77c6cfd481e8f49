/*
 * Opens SVG files with librsvg and draws them to pixels with cairo. Load settles a positive size
 * for the document before it builds the object, because Rasterize later divides by that size.
 * Rasterize draws into a temporary surface and copies the result out as packed rows. Failures come
 * back as null or false with a message in error, after the librsvg and cairo objects made so far
 * are released.
 */
#include "backends/sdl/svg_document.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>

namespace backends::sdl {
namespace {

RsvgHandle* Handle(void* handle) { return static_cast<RsvgHandle*>(handle); }

// Takes over the error: the message is copied before g_error_free releases it. A null error or
// message gives the fallback.
std::string TakeError(GError* error, const char* fallback) {
    std::string text = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    return text;
}

}  // namespace

std::unique_ptr<SvgDocument> SvgDocument::Load(const std::filesystem::path& file, std::string& error) {
    // With an error_code a failed query does not throw; it counts as no regular file, and so does
    // a folder.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file: " + file.string();
        return nullptr;
    }
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &gerror);
    if (!handle) {
        error = file.string() + ": " + TakeError(gerror, "not an SVG file");
        return nullptr;
    }
    gdouble width = 0, height = 0;
    // librsvg gives no pixel size when width or height is missing or a percentage. The view box
    // then stands in: "0 0 24 48" alone gives 24 × 48.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width <= 0 || height <= 0) {
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength w{}, h{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
        if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
            width = viewBox.width;
            height = viewBox.height;
        } else {
            g_object_unref(handle);
            error = file.string() + ": declares no size";
            return nullptr;
        }
    }
    // The constructor is private, so make_unique cannot reach it. From here the object owns the
    // handle and its destructor drops the reference.
    return std::unique_ptr<SvgDocument>(
        new SvgDocument(handle, {static_cast<float>(width), static_cast<float>(height)}));
}

SvgDocument::~SvgDocument() {
    if (handle_) g_object_unref(Handle(handle_));
}

bool SvgDocument::Rasterize(int width, int height, std::vector<std::uint32_t>& out, std::string& error) const {
    if (width <= 0 || height <= 0) {
        error = "empty raster size";
        return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // The picture fills the raster exactly: scale the document's own size onto it, whatever its aspect.
    cairo_scale(cr, width / static_cast<double>(size_.x), height / static_cast<double>(size_.y));
    // The viewport is in document units, as the scale above already maps them to pixels: a 24 × 48
    // document on a 96 × 96 raster is scaled by 4 across and 2 down.
    const RsvgRectangle viewport{0, 0, size_.x, size_.y};
    GError* gerror = nullptr;
    const bool drawn = rsvg_handle_render_document(Handle(handle_), cr, &viewport, &gerror);
    cairo_destroy(cr);
    if (!drawn) {
        error = TakeError(gerror, "cannot draw the SVG");
        cairo_surface_destroy(surface);
        return false;
    }
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Cairo's rows lie stride bytes apart and may end in padding, while out is packed, so each
        // row's start is worked out separately.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        std::uint32_t* dst = out.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // Cairo keeps colour premultiplied by alpha; SDL blends straight colour.
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0 || a == 255) {
                dst[x] = a == 0 ? 0 : p;
                continue;
            }
            // Divides by alpha, rounding to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 =
            // 128. The cap keeps a channel from spilling into the next one; a is not 0 here.
            const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            dst[x] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace backends::sdl
