// The demo scene through the whole desktop path: RunDesktop with --screenshot writes a PNG, read back here
// and checked region by region as a person would look at it.
#include <gtest/gtest.h>

#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/png_file.h"
#include "tests/backends/sdl/demo_scene.h"
#include "tests/backends/sdl/sdl_fixture.h"

namespace sdltest {
namespace {

using engine::Color;
using engine::Rect;

// Runs the demo scene on a desktop until the screenshot after afterFrames logic frames, and reads it back.
Frame DemoScreenshot(backends::sdl::SdlDesktop& desktop, backends::sdl::DesktopOptions run, const std::filesystem::path& file,
                     int afterFrames = 2) {
    engine::World world;
    AddDemoServices(world, &desktop.render(), &desktop.audio(), FLOEBOLT_CONTENT_DIR "/art");
    BuildDemoScene(world);
    run.screenshotFile = file.string();
    run.screenshotAfterFrames = afterFrames;
    EXPECT_EQ(backends::sdl::RunDesktop(world, desktop, run), 0);
    EXPECT_EQ(world.time().frameCount, afterFrames);
    std::string error;
    auto pixels = backends::sdl::ReadPng(file, error);
    EXPECT_TRUE(pixels) << error;
    return Frame(pixels ? std::move(*pixels) : engine::PixelBuffer{});
}

class DemoScreenshotTest : public DesktopTest {
protected:
    Frame Screenshot() { return DemoScreenshot(*desktop, options, folder / "demo.png"); }
};

TEST_F(DemoScreenshotTest, SkyRunsFromBlueAtTheTopToNearWhiteAtTheBottomEdgeToEdge) {
    const Frame frame = Screenshot();
    ASSERT_EQ(frame.width(), 1280);
    ASSERT_EQ(frame.height(), 720);
    const Rgba top = frame.Mean({700, 700, 100, 20});
    const Rgba bottom = frame.Mean({700, 0, 100, 20});
    EXPECT_TRUE(Frame::Near(top, Color::Hex(0x69bdf0), 16)) << Show(top);
    EXPECT_TRUE(Frame::Near(bottom, Color::Hex(0xf0f9fe), 16)) << Show(bottom);
    EXPECT_GT(top.b - top.r, bottom.b - bottom.r + 60);
    // The sky fills the view to its last row and column: no background shows at the edges.
    for (const Rect edge : {Rect{0, 0, 1280, 1}, Rect{0, 719, 1280, 1}, Rect{0, 0, 1, 720}, Rect{1279, 0, 1, 720}})
        EXPECT_EQ(frame.Count(edge, Color::Black(), 20), 0) << edge.x << "," << edge.y;
}

TEST_F(DemoScreenshotTest, TintKeepsOnlyTheRedOfTheSkyPicture) {
    const Frame frame = Screenshot();
    const Rect inner{DemoLayout::kTinted.x + 8, DemoLayout::kTinted.y + 8, DemoLayout::kTinted.width - 16,
                     DemoLayout::kTinted.height - 16};
    int wrong = 0;
    frame.ForEach(inner, [&](Rgba p) { wrong += (p.g > 6 || p.b > 6 || p.r < 90) ? 1 : 0; });
    EXPECT_EQ(wrong, 0);
    // Red follows the sky's gradient: darker (bluer sky, less red) at the top.
    EXPECT_LT(frame.Mean({inner.x, inner.yMax() - 10, inner.width, 10}).r, frame.Mean({inner.x, inner.y, inner.width, 10}).r - 60);
}

TEST_F(DemoScreenshotTest, PlainAndTurnedBoxesAreFilledWithTheirColour) {
    const Frame frame = Screenshot();
    const Rect box = DemoLayout::kPlainBox;
    EXPECT_EQ(frame.Count({box.x + 2, box.y + 2, box.width - 4, box.height - 4}, DemoLayout::kBoxColor, 3),
              (box.width - 4) * (box.height - 4));
    // The box turned by 30 degrees about its centre (5, -2.5) → (1000, 180): its centre is red, the corners of
    // its unturned outline are sky.
    EXPECT_TRUE(Frame::Near(frame.At(1000, 180), Color::Hex(0xd04030), 3));
    EXPECT_FALSE(Frame::Near(frame.At(1000 - 70, 180 + 34), Color::Hex(0xd04030), 30));
    EXPECT_FALSE(Frame::Near(frame.At(1000 + 70, 180 - 34), Color::Hex(0xd04030), 30));
}

TEST_F(DemoScreenshotTest, PanelHasRoundedCorners) {
    const Frame frame = Screenshot();
    const Rect panel = DemoLayout::kPanel;
    const Rgba inside = frame.At(static_cast<int>(panel.x) + 30, static_cast<int>(panel.y) + 10);
    EXPECT_LT(inside.r, 60) << Show(inside);  // the dark panel over the sky
    // The very corner pixel lies outside the rounded corner: sky.
    for (const auto& [x, y] : {std::pair{panel.x, panel.y}, std::pair{panel.xMax() - 1, panel.yMax() - 1}}) {
        const Rgba corner = frame.At(static_cast<int>(x), static_cast<int>(y));
        EXPECT_GT(corner.r, 90) << Show(corner);
    }
}

TEST_F(DemoScreenshotTest, LatinAndChineseLabelsHaveInkWhereTheyStandAndNowhereElse) {
    const Frame frame = Screenshot();
    const int latin = frame.Count(DemoLayout::kLatinLine, DemoLayout::kTextColor, 24);
    const int chinese = frame.Count(DemoLayout::kChineseLine, DemoLayout::kTextColor, 24);
    EXPECT_GT(latin, 400);
    EXPECT_GT(chinese, 400);
    EXPECT_EQ(frame.Count(DemoLayout::kBlankSky, DemoLayout::kTextColor, 24), 0);
}

TEST_F(DemoScreenshotTest, TheAcceleratedRendererDrawsTheSameScene) {
    const Frame software = Screenshot();
    desktop.reset();
    setenv("SDL_RENDER_DRIVER", "opengl", 1);
    desktop = backends::sdl::SdlDesktop::Open(options, openError);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    ASSERT_TRUE(desktop) << openError;
    if (desktop->rendererName() == "software") GTEST_SKIP() << "no OpenGL on this display";
    const Frame accelerated = DemoScreenshot(*desktop, options, folder / "accelerated.png");
    ASSERT_EQ(accelerated.width(), software.width());
    ASSERT_EQ(accelerated.height(), software.height());
    // Edges and filtering differ by a shade here and there; the picture does not.
    long difference = 0;
    int farOff = 0;
    for (int y = 0; y < software.height(); ++y)
        for (int x = 0; x < software.width(); ++x) {
            const Rgba a = software.At(x, y), b = accelerated.At(x, y);
            const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            difference += d;
            farOff += d > 96;
        }
    EXPECT_LT(difference / (software.width() * software.height()), 3);
    EXPECT_LT(farOff, software.width() * software.height() / 200);
}

}  // namespace
}  // namespace sdltest
