// Scanning: a QR code in the camera picture is read on one frame in eleven and its text raised as it is
// (a web address too: what a friend link is, the listener decides); the handler is registered once, and
// a disabled scanner reads nothing. QR images of a text are new 1024 × 1024 textures that decode back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/null_render_backend.h"
#include "engine/core/world.h"
#include "engine/image/jpeg_image.h"
#include "engine/image/qr_code.h"
#include "engine/platform/camera_texture.h"
#include "engine/platform/cameras.h"
#include "engine/platform/file_drops.h"
#include "engine/render/media_services.h"
#include "engine/render/runtime_textures.h"
#include "engine/ui/rect_transform.h"
#include "game/friends/qr_decode.h"
#include "game/friends/qr_encode.h"

namespace {

constexpr const char* kFriendLink = "floebolt:///?code=AB12CD";
constexpr const char* kWebAddress = "https://example.org/menu";

class QrScanTest : public ::testing::Test {
protected:
    QrScanTest() {
        // Made current before any service or component exists, since code such as the one-argument
        // Encode is given no world.
        world.MakeCurrent();
        engine::AddMediaServices(world, &backend, nullptr);
        world.AddService<engine::FileDrops>();
        // Named after the running test, so tests of this fixture running side by side do not
        // delete each other's pictures.
        folder = std::filesystem::temp_directory_path() /
                 ("floebolt-scan-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder / "dev");
        cameras = &world.AddService<engine::Cameras>(world, std::filesystem::path{}, folder / "dev");
        engine::GameObject& preview = world.CreateObject("ScannerImage");
        previewRect = &engine::RectTransform::Of(preview);
        scanner = &world.CreateObject("QRDecode").AddComponent<QRDecode>();
        scanner->imageTransform = previewRect;
    }
    ~QrScanTest() override { std::filesystem::remove_all(folder); }

    // A camera picture of the code: 480 × 360, the symbol in the middle, saved as a JPEG.
    std::filesystem::path CodePicture(const char* text, const char* name) {
        const auto code = engine::EncodeQrCode(text, 300);
        // A light grey background, 200 in each channel, around the symbol.
        std::vector<std::uint8_t> rgba(480 * 360 * 4, 200);
        // Copied row by row because the widths differ: 300 × 4 = 1200 bytes go into rows of 480 ×
        // 4 = 1920. The offsets centre the symbol: (480 - 300) / 2 = 90 across and (360 - 300) / 2
        // = 30 down.
        for (int y = 0; y < 300; ++y)
            std::memcpy(&rgba[(static_cast<std::size_t>(y + 30) * 480 + 90) * 4], &code->rgba[static_cast<std::size_t>(y) * 300 * 4], 300 * 4);
        const auto jpeg = engine::EncodeJpeg(rgba, 480, 360);
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before a caller opens the path.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        return folder / name;
    }

    // Declared before world so that it is destroyed after it: the media services were given its
    // address.
    backends::headless::NullRenderBackend backend;
    engine::World world;
    std::filesystem::path folder;
    engine::Cameras* cameras = nullptr;
    engine::RectTransform* previewRect = nullptr;
    QRDecode* scanner = nullptr;
};

TEST_F(QrScanTest, ACodeInThePictureIsReadOnEveryEleventhFrameAndRaisedAsItIs) {
    cameras->SetStillPicture(CodePicture(kFriendLink, "friend.jpg"));
    // Asked for 1024 × 1024, yet the checks below expect the picture's own 480 × 360.
    engine::CameraTexture camera(world, 1024, 1024);
    ASSERT_TRUE(camera.Play()) << camera.error();
    camera.Update();
    std::vector<std::string> heard;
    scanner->Active(camera, [&](const std::string& text) { heard.push_back(text); });
    // Had this handler been registered too, its "twice: " texts would show up in heard and break
    // the comparisons below.
    scanner->Active(camera, [&](const std::string& text) { heard.push_back("twice: " + text); });  // already active
    EXPECT_EQ(scanner->camHeight, 360);
    EXPECT_EQ(previewRect->sizeDelta, (engine::Vector2{480, 360}));  // the picture's native size

    for (int frame = 1; frame <= 10; ++frame) world.Step();
    EXPECT_EQ(scanner->decodeAttempts(), 0);  // 10, 9, ... 0: not yet
    world.Step();
    EXPECT_EQ(scanner->decodeAttempts(), 1);
    EXPECT_EQ(heard, std::vector<std::string>{kFriendLink});
    // Frames 12 to 33 hold two more reads, at 22 and 33. The unchanged code is raised again each
    // time, so a listener must expect repeats.
    for (int frame = 1; frame <= 22; ++frame) world.Step();
    EXPECT_EQ(scanner->decodeAttempts(), 3);
    EXPECT_EQ(heard.size(), 3u);

    // A code that is no friend link is raised all the same, so the listener can ignore it.
    world.Get<engine::FileDrops>().Drop(CodePicture(kWebAddress, "web.jpg"));
    // Frames 34 to 44 hold exactly one read, the fourth, and it must already see the dropped
    // picture.
    for (int frame = 1; frame <= 11; ++frame) world.Step();
    EXPECT_EQ(heard.back(), kWebAddress);

    scanner->Disable();
    EXPECT_FALSE(scanner->isActive);
    // Thirty frames would have held two more reads, at 55 and 66; the count stays at 4.
    for (int frame = 1; frame <= 30; ++frame) world.Step();
    EXPECT_EQ(scanner->decodeAttempts(), 4);
    EXPECT_EQ(scanner->receiveQR.size(), 0u);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(QrScanTest, AHandlerThatClosesTheScannerHearsNoMore) {
    cameras->SetStillPicture(CodePicture(kFriendLink, "friend.jpg"));
    engine::CameraTexture camera(world, 1024, 1024);
    ASSERT_TRUE(camera.Play());
    int heard = 0;
    scanner->Active(camera, [&](const std::string&) {
        ++heard;
        // Disabling from inside the handler empties the event while it is being raised, which the
        // scanner has to withstand.
        scanner->Disable();
    });
    // Forty frames would hold reads at 11, 22 and 33, so a count of 1 shows that the later two
    // never happened.
    for (int frame = 1; frame <= 40; ++frame) world.Step();
    EXPECT_EQ(heard, 1);
}

TEST_F(QrScanTest, EachEncodeMakesANewUprightTextureThatDecodesBack) {
    auto& textures = world.Get<engine::RuntimeTextures>();
    const engine::TextureId first = QREncode::Encode(kFriendLink);
    const engine::TextureId second = QREncode::Encode(textures, kFriendLink);
    ASSERT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(textures.Size(first), (engine::Vector2{1024, 1024}));
    // The last upload belongs to the second Encode, so it is that texture's pixels which are
    // decoded.
    const auto& pixels = textures.lastUpload().pixels;
    engine::LuminanceImage grey;
    engine::LuminanceOf(pixels.rgba, pixels.width, pixels.height, grey);
    EXPECT_EQ(engine::DecodeQrCodes(grey), std::vector<std::string>{kFriendLink});
    // A QR code holds at most 2,953 bytes, and lower-case letters need byte mode, so 8,000 cannot
    // fit; failure is the texture id 0.
    EXPECT_EQ(QREncode::Encode(std::string(8000, 'x')), 0u);
}

}  // namespace
