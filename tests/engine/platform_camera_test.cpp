// The camera and gallery stand-ins: no camera is a clean failure with a sentence for the player, a picture
// file plays as a still camera (a dropped one takes over), and gallery picks are answered once, from the
// preset picture, a drop or the prompt, or cancelled.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/null_render_backend.h"
#include "engine/core/world.h"
#include "engine/image/jpeg_image.h"
#include "engine/platform/camera_texture.h"
#include "engine/platform/cameras.h"
#include "engine/platform/file_drops.h"
#include "engine/platform/gallery.h"
#include "engine/platform/v4l2_camera.h"
#include "engine/render/media_services.h"
#include "engine/render/runtime_textures.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        folder = std::filesystem::temp_directory_path() / ("floebolt-camera-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "dev");
        engine::AddMediaServices(world, &backend, nullptr);
        world.AddService<engine::FileDrops>();
    }
    ~CameraTest() override { std::filesystem::remove_all(folder); }

    // A solid picture file of one grey level.
    std::filesystem::path Picture(const char* name, int width, int height, std::uint8_t level) {
        const std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, level);
        const auto jpeg = engine::EncodeJpeg(rgba, width, height);
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
        return folder / name;
    }
    engine::Cameras& AddCameras(std::filesystem::path still = {}) {
        return world.AddService<engine::Cameras>(world, std::move(still), folder / "dev");
    }

    backends::headless::NullRenderBackend backend;
    engine::World world;
    std::filesystem::path folder;
};

TEST_F(CameraTest, NoDeviceAndNoPictureIsACleanFailure) {
    EXPECT_TRUE(engine::FindVideoDevices(folder / "dev").empty());
    EXPECT_TRUE(engine::FindVideoDevices(folder / "no such folder").empty());
    AddCameras();
    engine::CameraTexture camera(world, 1024, 1024);
    EXPECT_FALSE(camera.Play());
    EXPECT_NE(camera.error().find("No camera found"), std::string::npos) << camera.error();
    EXPECT_FALSE(camera.isPlaying());
    EXPECT_FALSE(camera.Update());
    EXPECT_EQ(camera.texture(), 0u);
    EXPECT_EQ(world.Get<engine::RuntimeTextures>().count(), 0u);
}

TEST_F(CameraTest, AnUnreadablePictureFailsNamingTheFile) {
    std::ofstream(folder / "notes.jpg") << "not a picture";
    AddCameras(folder / "notes.jpg");
    engine::CameraTexture camera(world, 640, 480);
    EXPECT_FALSE(camera.Play());
    EXPECT_NE(camera.error().find("notes.jpg"), std::string::npos) << camera.error();
    EXPECT_FALSE(camera.isPlaying());
}

TEST_F(CameraTest, APicturePlaysAsAStillCameraAndADroppedOneTakesOver) {
    AddCameras(Picture("first.jpg", 64, 48, 40));
    auto& textures = world.Get<engine::RuntimeTextures>();
    engine::TextureId shown = 0;
    {
        engine::CameraTexture camera(world, 1024, 1024);
        ASSERT_TRUE(camera.Play()) << camera.error();
        EXPECT_EQ(camera.deviceName(), "first.jpg");
        EXPECT_TRUE(camera.Update());
        EXPECT_EQ(camera.width(), 64);
        EXPECT_EQ(camera.height(), 48);
        shown = camera.texture();
        EXPECT_EQ(textures.Size(shown), (engine::Vector2{64, 48}));
        EXPECT_FALSE(camera.Update());  // a still picture: nothing new until another one is chosen

        world.Get<engine::FileDrops>().Drop(Picture("second.jpg", 32, 32, 200));
        EXPECT_TRUE(camera.Update());
        EXPECT_EQ(camera.texture(), shown);  // the same texture, new pixels
        EXPECT_EQ(textures.Size(shown), (engine::Vector2{32, 32}));
        EXPECT_NEAR(camera.pixels().rgba[0], 200, 3);

        std::ofstream(folder / "broken.jpg") << "x";
        world.Get<engine::FileDrops>().Drop(folder / "broken.jpg");
        EXPECT_FALSE(camera.Update());  // the broken drop keeps the picture shown
        EXPECT_EQ(textures.Size(shown), (engine::Vector2{32, 32}));
        camera.Stop();
        EXPECT_FALSE(camera.Update());
    }
    EXPECT_FALSE(textures.Has(shown));  // the camera's texture goes with it
}

TEST_F(CameraTest, GalleryPicksAreAnsweredOnceFromThePresetADropOrThePrompt) {
    auto& gallery = world.AddService<engine::Gallery>(world);
    std::vector<std::string> answers;
    const auto record = [&](const std::string& path) { answers.push_back(path); };

    // Nothing preset: the pick waits for the player.
    EXPECT_EQ(gallery.PickImage(record), engine::GalleryPermission::Granted);
    EXPECT_TRUE(gallery.busy());
    EXPECT_EQ(gallery.PickImage(record), engine::GalleryPermission::Denied);  // one at a time
    world.Step();
    EXPECT_TRUE(answers.empty());
    world.Get<engine::FileDrops>().Drop("/photos/dropped.jpg");
    EXPECT_EQ(answers, std::vector<std::string>{"/photos/dropped.jpg"});
    EXPECT_FALSE(gallery.busy());
    world.Get<engine::FileDrops>().Drop("/photos/late.jpg");  // no pick waiting: nobody hears it
    EXPECT_FALSE(gallery.Choose("/photos/typed.jpg"));

    gallery.PickImage(record);
    gallery.Choose("/photos/typed.jpg");
    gallery.PickImage(record);
    gallery.Cancel();
    gallery.Cancel();
    EXPECT_EQ(answers, (std::vector<std::string>{"/photos/dropped.jpg", "/photos/typed.jpg", ""}));

    // A preset picture answers on the next frame, as a picker would.
    gallery.SetPresetPicture("/photos/preset.jpg");
    gallery.PickImage(record);
    EXPECT_EQ(answers.size(), 3u);
    world.Step();
    EXPECT_EQ(answers.back(), "/photos/preset.jpg");
    EXPECT_FALSE(gallery.busy());
}

}  // namespace
