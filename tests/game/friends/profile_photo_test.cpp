// The photo editor's upload: the square under the crop frame becomes a 128 × 128 baseline JPEG, whatever
// the photo's size, and an unreadable file never opens the editor.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "backends/headless/null_render_backend.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/image/jpeg_image.h"
#include "engine/render/media_services.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "game/friends/profile_ui.h"

namespace {

TEST(ProfilePhoto, TheCropFrameBecomesA128SquareJpeg) {
    backends::headless::NullRenderBackend backend;
    engine::World world;
    world.MakeCurrent();
    engine::AddMediaServices(world, &backend, nullptr);
    auto& profile = world.CreateObject("Profile").AddComponent<ProfileUI>();
    engine::GameObject& editor = world.CreateObject("Editor");
    engine::GameObject& zoom = world.CreateObject("Zoom", &editor);
    engine::GameObject& photo = world.CreateObject("Photo", &zoom);
    profile.editUI = &editor;
    profile.editImage = &photo.AddComponent<engine::RawImage>();
    engine::GameObject& crop = world.CreateObject("Crop", &editor);
    profile.captureRect = &engine::RectTransform::Of(crop);
    profile.captureRect->sizeDelta = {300, 300};

    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("floebolt-profile-photo-" + std::to_string(::getpid()) + ".jpg");
    // Left half red, right half blue, 900 × 600.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 900; ++x) rgba.insert(rgba.end(), {std::uint8_t(x < 450 ? 220 : 20), 20, std::uint8_t(x < 450 ? 20 : 220), 255});
    const auto jpeg = engine::EncodeJpeg(rgba, 900, 600);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));

    EXPECT_FALSE(profile.EditPhoto("/nonexistent/photo.jpg"));
    EXPECT_TRUE(profile.CroppedPhoto().empty());  // nothing picked yet
    ASSERT_TRUE(profile.EditPhoto(file.string()));
    EXPECT_TRUE(editor.activeSelf());

    const std::vector<std::uint8_t> upload = profile.CroppedPhoto();
    ASSERT_GE(upload.size(), 4u);
    EXPECT_EQ(upload[0], 0xFF);  // start and end markers of a JPEG file
    EXPECT_EQ(upload[1], 0xD8);
    EXPECT_EQ(upload[upload.size() - 2], 0xFF);
    EXPECT_EQ(upload[upload.size() - 1], 0xD9);
    const auto decoded = engine::DecodeJpeg(upload);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, ProfileUI::kUploadSide);
    EXPECT_EQ(decoded->height, ProfileUI::kUploadSide);
    // The photo covers the frame, centred: red on the left of the square, blue on its right.
    const auto pixel = [&](int x, int y) { return decoded->argb[static_cast<std::size_t>(y) * 128 + x]; };
    EXPECT_GT((pixel(10, 64) >> 16) & 0xFF, 150u);
    EXPECT_GT(pixel(118, 64) & 0xFF, 150u);

    // Dragged right until its left edge meets the frame's right edge: the frame holds no photo, only white.
    engine::RectTransform::Of(photo).anchoredPosition = {450 * 0.5f + 150, 0};
    const auto moved = engine::DecodeJpeg(profile.CroppedPhoto());
    ASSERT_TRUE(moved);
    EXPECT_GT(moved->argb[64 * 128 + 10] & 0xFF, 200u);  // white
    std::filesystem::remove(file);
}

}  // namespace
