// QR codes made and read back: the friend link survives a round trip, the picture is black on white and
// upright, a picture file with a code on it decodes, and broken or empty pictures find nothing.
#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/image_file.h"
#include "engine/image/jpeg_image.h"
#include "engine/image/pixel_resize.h"
#include "engine/image/qr_code.h"

namespace {

constexpr const char* kFriendLink = "floebolt:///?code=AB12CD";

std::vector<std::string> Decode(const engine::PixelBuffer& pixels) {
    engine::LuminanceImage grey;
    engine::LuminanceOf(pixels.rgba, pixels.width, pixels.height, grey);
    return engine::DecodeQrCodes(grey);
}

// The share of dark pixels in a square of the picture (x, y from the top-left).
double Dark(const engine::PixelBuffer& p, int x0, int y0, int side) {
    int dark = 0;
    for (int y = y0; y < y0 + side; ++y)
        for (int x = x0; x < x0 + side; ++x) dark += p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4] < 128;
    return static_cast<double>(dark) / (side * side);
}

TEST(QrCode, TheFriendLinkComesBackFromItsPicture) {
    const auto image = engine::EncodeQrCode(kFriendLink, 1024);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 1024);
    EXPECT_EQ(image->height, 1024);
    EXPECT_EQ(Decode(*image), std::vector<std::string>{kFriendLink});
    // Only black and opaque white; the quiet zone's corner is white.
    for (std::size_t i = 0; i < image->rgba.size(); i += 4) {
        ASSERT_TRUE(image->rgba[i] == 0 || image->rgba[i] == 255);
        ASSERT_EQ(image->rgba[i], image->rgba[i + 2]);
        ASSERT_EQ(image->rgba[i + 3], 255);
    }
    EXPECT_EQ(image->rgba[0], 255);
    // Upright: the three finder squares sit top-left, top-right and bottom-left, never bottom-right.
    // The symbol starts where the diagonal from the corner first meets a dark pixel; the finder's top
    // edge there is 7 modules long, and its dark core is 3.5 modules in.
    const auto dark = [&](int x, int y) { return image->rgba[(static_cast<std::size_t>(y) * 1024 + x) * 4] == 0; };
    int edge = 0;
    while (edge < 1023 && !dark(edge, edge)) ++edge;
    int run = 0;
    while (edge + run < 1024 && dark(edge + run, edge)) ++run;
    const double module = run / 7.0;
    ASSERT_GT(module, 4);
    const int in = edge + static_cast<int>(module * 3.5);
    const int far = 1023 - in;
    const auto core = [&](int cx, int cy) { return Dark(*image, cx - static_cast<int>(module), cy - static_cast<int>(module), static_cast<int>(2 * module)); };
    EXPECT_GT(core(in, in), 0.9);
    EXPECT_GT(core(far, in), 0.9);
    EXPECT_GT(core(in, far), 0.9);
    EXPECT_LT(core(far, far), 0.9);  // where the fourth finder would be if the picture were flipped
}

TEST(QrCode, TextsThatCannotBeEncodedGiveNoPicture) {
    EXPECT_FALSE(engine::EncodeQrCode(std::string(8000, 'x'), 1024));  // beyond the largest symbol
    EXPECT_FALSE(engine::EncodeQrCode(kFriendLink, 0));
}

TEST(QrCode, APhotoOfTheCodeOnAFileDecodesWhateverItsFormat) {
    // The code smaller and off-centre on a grey background, as a camera would see it.
    const auto code = engine::ResizeBilinear(*engine::EncodeQrCode(kFriendLink, 1024), 300, 300);
    engine::PixelBuffer photo;
    photo.width = 640;
    photo.height = 480;
    photo.rgba.assign(640 * 480 * 4, 160);
    for (int y = 0; y < 300; ++y)
        std::memcpy(&photo.rgba[(static_cast<std::size_t>(y + 120) * 640 + 250) * 4], &code.rgba[static_cast<std::size_t>(y) * 300 * 4], 300 * 4);

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("floebolt-qr-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto jpeg = engine::EncodeJpeg(photo.rgba, photo.width, photo.height);
    std::ofstream(folder / "code.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));

    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 640;
    png.height = 480;
    png.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&png, (folder / "code.png").c_str(), 0, photo.rgba.data(), 0, nullptr));

    for (const char* name : {"code.jpg", "code.png"}) {
        std::string error;
        const auto read = engine::ReadImageFile(folder / name, error);
        ASSERT_TRUE(read) << name << ": " << error;
        EXPECT_EQ(read->width, 640);
        EXPECT_EQ(Decode(*read), std::vector<std::string>{kFriendLink}) << name;
    }
    std::filesystem::remove_all(folder);
}

TEST(QrCode, PicturesWithoutACodeOrBrokenOnesFindNothing) {
    engine::PixelBuffer blank;
    blank.width = blank.height = 64;
    blank.rgba.assign(64 * 64 * 4, 255);
    EXPECT_TRUE(Decode(blank).empty());
    engine::LuminanceImage lying;  // says it is larger than its pixels
    lying.width = lying.height = 100;
    lying.pixels.assign(10, 0);
    EXPECT_TRUE(engine::DecodeQrCodes(lying).empty());
    engine::LuminanceImage grey;
    engine::LuminanceOf(blank.rgba, 65, 64, grey);  // too few bytes for the size
    EXPECT_EQ(grey.width, 0);
}

TEST(ImageFile, RefusalsSayWhy) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {{'G', 'I', 'F', '8', '9', 'a'}, "neither a JPEG nor a PNG"},
        {{0xFF, 0xD8, 0xFF, 0xE0, 0, 0}, "not a JPEG that decodes"},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, "not a PNG that decodes"},
        {{}, "neither a JPEG nor a PNG"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::DecodeImage(c.bytes, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    engine::PixelBuffer wide;
    wide.width = 300;
    wide.height = 10;
    wide.rgba.assign(300 * 10 * 4, 9);
    const auto jpeg = engine::EncodeJpeg(wide.rgba, 300, 10);
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(jpeg, error, 200));
    std::string missing;
    EXPECT_FALSE(engine::ReadImageFile("/nonexistent/photo.jpg", missing));
    EXPECT_NE(missing.find("/nonexistent/photo.jpg"), std::string::npos);
}

}  // namespace
