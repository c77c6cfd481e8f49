// Screenshots of the game scene on the desktop backend (a private Xvfb display, SDL's software renderer),
// for the screen tests that need a server or a hand on the game's objects: the scene is built on a
// temporary data folder, `prepare` runs once it is loaded, `open` at a given logic frame, and the window's
// picture is written at a later frame and read back region by region. The pictures stay in the build
// folder for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "app/tables/builtin_tables.h"
#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/png_file.h"
#include "backends/sdl/sdl_desktop.h"
#include "engine/net/http_client.h"
#include "engine/platform/data_folders.h"
#include "engine/res/resource_registry.h"
#include "engine/strings/localization_service.h"
#include "game/online/game_settings.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/standard_world.h"
#include "tests/backends/sdl/xvfb_display.h"

namespace desktop_shot {

// Does `act` once, at the end of a given logic frame.
class AtFrame : public engine::WorldService {
public:
    AtFrame(engine::World& world, std::int64_t frame, std::function<void()> act)
        : world_(world), frame_(frame), act_(std::move(act)) {}
    void EndFrame() override {
        if (act_ && world_.time().frameCount >= frame_) std::exchange(act_, nullptr)();
    }

private:
    engine::World& world_;
    std::int64_t frame_;
    std::function<void()> act_;
};

struct Pixel {
    int r = 0, g = 0, b = 0;
};

class Shot {
public:
    explicit Shot(engine::PixelBuffer pixels) : pixels_(std::move(pixels)) {}
    bool valid() const { return pixels_.width > 0; }
    Pixel At(int x, int y) const {  // from the bottom left
        const std::size_t i = (static_cast<std::size_t>(pixels_.height - 1 - y) * pixels_.width + x) * 4;
        return {pixels_.rgba[i], pixels_.rgba[i + 1], pixels_.rgba[i + 2]};
    }
    // Pixels of the rectangle that differ by more than `tolerance` on some channel from the other shot's.
    int Differing(const Shot& other, const engine::Rect& r, int tolerance) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                const Pixel a = At(x, y), b = other.At(x, y);
                n += std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance || std::abs(a.b - b.b) > tolerance;
            }
        return n;
    }
    // Share of the rectangle's pixels within `tolerance` of the colour.
    double Share(const engine::Rect& r, engine::Color c, int tolerance) const {
        int hits = 0, all = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x, ++all) {
                const Pixel p = At(x, y);
                const auto near = [&](int v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
                hits += near(p.r, c.r) && near(p.g, c.g) && near(p.b, c.b);
            }
        return all ? static_cast<double>(hits) / all : 0;
    }

private:
    engine::PixelBuffer pixels_;
};

inline constexpr engine::Color kPanel = engine::Color::Hex(0xeaf4fc);
inline constexpr engine::Color kInk = engine::Color::Hex(0x1b2238);
inline constexpr engine::Color kGreenButton = engine::Color::Hex(0x3cc46a);
inline constexpr engine::Color kBlueButton = engine::Color::Hex(0x3a9cf0);
inline constexpr engine::Color kOrangeButton = engine::Color::Hex(0xff9a2e);
inline constexpr engine::Color kWhite = engine::Color::White();

struct Scene {
    std::filesystem::path dataFolder;
    std::string serverRoot = "http://127.0.0.1:9/";  // nobody listens: requests fail at once
    const char* locale = "en";
    std::int64_t openAt = 30;
    std::int64_t shotAt = 80;  // the dialogs' pop-in is long over
    std::function<void()> prepare;  // right after the game scene is built
    bool autoplay = false;          // the bot plays the runs
};

// The folder of a test binary's pictures, in the build folder.
inline std::filesystem::path ShotFolder(const std::string& name) {
    const auto folder = engine::ExecutableFolder() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

inline Shot TakeGameScene(const std::filesystem::path& png, const Scene& scene, const std::function<void()>& open) {
    backends::sdl::DesktopOptions desktopOptions;
    desktopOptions.virtualDisplay = true;
    desktopOptions.hidden = true;
    desktopOptions.screenshotFile = png.string();
    desktopOptions.screenshotAfterFrames = scene.shotAt;
    std::string error;
    auto desktop = backends::sdl::SdlDesktop::Open(desktopOptions, error);
    EXPECT_TRUE(desktop) << error;
    if (!desktop) return Shot({});

    StandardWorldOptions options;
    options.app.dataFolder = scene.dataFolder;
    options.app.contentFolder = FLOEBOLT_CONTENT_DIR;
    options.app.listenForLinks = false;
    options.render = &desktop->render();
    options.audio = &desktop->audio();
    options.autoplay = scene.autoplay;
    auto world = CreateStandardWorld(options);
    world->AddService<engine::HttpClient>();
    EXPECT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}).value_or(""), "");
    GameSettings::Instance().SetServer(scene.serverRoot);
    RegisterBuiltinTables(world->Get<engine::ResourceRegistry>());
    world->Get<engine::LocalizationService>().database().SelectLocale(scene.locale);
    world->LoadSceneNow(scenes::kGame);
    if (scene.prepare) scene.prepare();
    world->AddService<AtFrame>(*world, scene.openAt, open);
    EXPECT_EQ(backends::sdl::RunDesktop(*world, *desktop, desktopOptions), 0);
    world->Shutdown();
    auto pixels = backends::sdl::ReadPng(desktopOptions.screenshotFile, error);
    EXPECT_TRUE(pixels) << error;
    return Shot(pixels ? std::move(*pixels) : engine::PixelBuffer{});
}

// A test suite whose tests take such pictures: one private display for the suite.
class DesktopShots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        display_ = new sdltest::XvfbDisplay;
        display_->SetUp();
    }
    static void TearDownTestSuite() {
        display_->TearDown();
        delete display_;
        display_ = nullptr;
    }

private:
    static inline sdltest::XvfbDisplay* display_ = nullptr;
};

}  // namespace desktop_shot
