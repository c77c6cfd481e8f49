/*
 * Converts between JPEG bytes and pixels with libjpeg. DecodeJpeg and EncodeJpeg check their
 * arguments, then Decode and Encode drive the library. A fatal library error reaches OnError,
 * which jumps back into the running Decode or Encode; that releases the codec and returns false,
 * and the caller sees none or an empty vector. Decoded pixels are packed ARGB values, which
 * ToPixels unpacks into RGBA bytes.
 */
#include "engine/image/jpeg_image.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace engine {
namespace {

// The library only knows the base part, so base must stay the first member: OnError casts that
// pointer back to reach jump.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// The library does not expect error_exit to return, and its default handler ends the process, so
// control leaves by a jump instead.
void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr) {}  // warnings of damaged pictures are not the game's log

// Plain C state only between setjmp and longjmp: nothing here has a destructor to skip.
bool Decode(const std::uint8_t* data, std::size_t size, int maxSide, DecodedImage& out) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    // jpeg_std_error fills in every handler, so the two replacements must follow it.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &OnError;
    errors.base.output_message = &OnMessage;
    // setjmp gives 0 on the direct call and 1 after a jump from OnError. The output may be half
    // filled by then; DecodeJpeg drops it.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The library reads straight from data without copying it, so the bytes must stay valid until
    // decoding ends.
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || static_cast<int>(info.image_width) > maxSide ||
        static_cast<int>(info.image_height) > maxSide) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must come after the header is read, which sets a default, and before decompression starts.
    // Grey pictures then also give the three bytes per pixel that the row buffer and the loop
    // expect.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // The row lives in the decoder's own pool, so an error half-way frees it too.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const std::size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, row, 1);
        for (int x = 0; x < out.width; ++x) {
            const JSAMPLE* p = row[0] + x * 3;
            out.argb[y * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
                0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Plain C state only between setjmp and longjmp, as above; the output buffer is the library's until the end.
bool Encode(std::span<const std::uint8_t> rgba, int width, int height, std::vector<std::uint8_t>& out) {
    jpeg_compress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &OnError;
    errors.base.output_message = &OnMessage;
    // A null buffer makes the library allocate one with malloc and grow it as needed, so it is
    // released with std::free on both ways out.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which therefore has to be set first.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(width) * 3, 1);
    while (info.next_scanline < info.image_height) {
        // Source rows are width × 4 bytes apart: at width 100, row 2 starts at byte 800. Each
        // write advances next_scanline.
        const std::uint8_t* source = rgba.data() + static_cast<std::size_t>(info.next_scanline) * width * 4;
        for (int x = 0; x < width; ++x) {
            row[0][x * 3] = source[x * 4];
            row[0][x * 3 + 1] = source[x * 4 + 1];
            row[0][x * 3 + 2] = source[x * 4 + 2];
        }
        jpeg_write_scanlines(&info, row, 1);
    }
    // Finishing flushes the last bytes and settles buffer and size, so the copy has to wait for
    // it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(std::span<const std::uint8_t> rgba, int width, int height, int maxSide) {
    std::vector<std::uint8_t> out;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return out;
    // Encode indexes the pixels without checks and relies on this one: 10 × 10 pixels need at
    // least 400 bytes.
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return out;
    if (!Encode(rgba, width, height, out)) out.clear();
    return out;
}

void ToPixels(const DecodedImage& image, PixelBuffer& out) {
    out.width = image.width;
    out.height = image.height;
    out.rgba.resize(image.argb.size() * 4);
    // For example 0xFF804020 becomes the bytes 0x80, 0x40, 0x20, 0xFF.
    for (std::size_t i = 0; i < image.argb.size(); ++i) {
        const std::uint32_t p = image.argb[i];
        out.rgba[i * 4] = static_cast<std::uint8_t>(p >> 16);
        out.rgba[i * 4 + 1] = static_cast<std::uint8_t>(p >> 8);
        out.rgba[i * 4 + 2] = static_cast<std::uint8_t>(p);
        out.rgba[i * 4 + 3] = static_cast<std::uint8_t>(p >> 24);
    }
}

std::optional<DecodedImage> DecodeJpeg(std::span<const std::uint8_t> bytes, int maxSide) {
    if (bytes.size() < 4) return std::nullopt;
    DecodedImage image;
    if (!Decode(bytes.data(), bytes.size(), maxSide, image)) return std::nullopt;
    return image;
}

}  // namespace engine
