// The SDL renderer's drawing: SVG art rasterised once per size bucket and copied at a steady drawn size,
// pictures from pixels, turning, flipping and uv parts, run-time textures made, replaced and released,
// clipping, alpha, and a missing sprite drawn as its tinted box.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "backends/sdl/sdl_render_backend.h"
#include "backends/sdl/sprite_textures.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/media_services.h"
#include "engine/render/runtime_textures.h"
#include "tests/backends/sdl/sdl_fixture.h"

namespace sdltest {
namespace {

using backends::sdl::SpriteTextures;
using engine::Color;
using engine::QuadCommand;
using engine::SpriteId;

// Checks the renderer by its pixels: a table covers the choice of raster size, and the other tests
// draw whole frames and read them back. The fixture writes a small SVG file, tells the backend
// where to find sprites by name, and wraps each drawing between BeginFrame and EndFrame on a black
// screen. Raster counters show when the cached art is reused, while pixel counts and sampled
// points show what reached the screen. Positions count from the bottom left throughout.
TEST(SpriteTexturesTest, SidesRoundUpToTwoSizesAnOctave) {
    struct Case {
        float drawn;
        int side;
    };
    // Sides step through 8, 12, 16, 24, 32 and so on, each power of two followed by one and a half
    // times it. A size goes up to the next step, so 128 stays and 129 becomes 192. Zero and
    // negative sizes give the smallest side, 8, and huge ones stop at 4096.
    for (const Case c : {Case{0, 8}, Case{1, 8}, Case{8, 8}, Case{8.5f, 12}, Case{12, 12}, Case{13, 16}, Case{16, 16},
                         Case{17, 24}, Case{100, 128}, Case{128, 128}, Case{129, 192}, Case{720, 768}, Case{1280, 1536},
                         Case{4000, 4096}, Case{50000, 4096}, Case{-5, 8}})
        EXPECT_EQ(SpriteTextures::BucketSide(c.drawn), c.side) << c.drawn;
}

class SdlRenderBackendTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (!desktop) return;
        // Left half red, right half blue, with a transparent strip along the top.
        artFile = folder / "art.svg";
        std::ofstream(artFile) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                               << R"(<rect x="0" y="4" width="20" height="16" fill="#ff0000"/>)"
                               << R"(<rect x="20" y="4" width="20" height="16" fill="#0000ff"/></svg>)";
        opaqueFile = folder / "opaque.svg";
        std::ofstream(opaqueFile) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                                  << R"(<rect width="16" height="16" fill="#ff0000"/></svg>)";
        render().SetSpriteFileLookup([this](std::string_view name) -> std::filesystem::path {
            if (name == "Test/Art") return artFile;
            if (name == "Test/Opaque") return opaqueFile;
            if (name == "Test/Broken") return "/nonexistent/broken.svg";
            return {};
        });
    }
    backends::sdl::SdlRenderBackend& render() { return desktop->render(); }

    std::filesystem::path artFile;
    std::filesystem::path opaqueFile;

    engine::PixelBuffer Pixels() {
        engine::PixelBuffer pixels;
        EXPECT_TRUE(render().ReadPixels(pixels));
        return pixels;
    }

    // One frame on black of a 1280 × 720 screen.
    template <class F>
    Frame Draw(F&& draw) {
        render().BeginFrame({{1280, 720}, 0});
        render().Clear(Color::Black());
        draw();
        render().EndFrame();
        return LastFrame();
    }
    static QuadCommand Quad(SpriteId sprite, engine::Vector2 at, engine::Vector2 size, Color color = Color::White()) {
        QuadCommand q;
        q.sprite = sprite;
        q.position = at;
        q.size = size;
        q.pivot = {0, 0};
        q.color = color;
        return q;
    }
    // The quad turned by angle, alone, in the frames that give it its turned copy.
    void HoldTurn(QuadCommand quad, float angle) {
        quad.rotation = angle;
        for (int i = 0; i < 3; ++i) Draw([&] { render().DrawQuad(quad); });
    }
    // A 2 × 2 picture, rows from the top: red, green / blue, white.
    SpriteId Quadrants() {
        const SpriteId id = SpriteId::Of("Test/Quadrants");
        const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        render().SetTexture(id, 2, 2, rgba);
        return id;
    }
};

TEST_F(SdlRenderBackendTest, ArtIsRasterisedOncePerSizeBucketNotPerFrame) {
    const SpriteId art = SpriteId::Of("Test/Art");
    const auto& sprites = render().sprites();
    // A side of 100 goes up to 128 and 50 to 64, so all twenty frames share one 128 × 64 raster.
    for (int frame = 0; frame < 20; ++frame) Draw([&] { render().DrawQuad(Quad(art, {100, 100}, {100, 50})); });
    EXPECT_EQ(sprites.rasterisations(), 1);
    Draw([&] { render().DrawQuad(Quad(art, {100, 100}, {120, 60})); });  // the same 128 × 64 bucket
    EXPECT_EQ(sprites.rasterisations(), 1);
    const Frame frame = Draw([&] { render().DrawQuad(Quad(art, {100, 100}, {400, 200})); });
    EXPECT_EQ(sprites.rasterisations(), 2);
    // Going back to the small size finds the first raster still kept, so the count stays at 2.
    Draw([&] { render().DrawQuad(Quad(art, {100, 100}, {100, 50})); });
    EXPECT_EQ(sprites.rasterisations(), 2);
    EXPECT_EQ(sprites.rasterCount(), 2u);
    // The art fills the box as drawn: red left, blue right, its transparent top strip shows the black beneath.
    EXPECT_EQ(frame.Count({104, 104, 192, 150}, Color::Hex(0xff0000), 4), 192 * 150);
    // The counted areas lie at least 4 pixels inside each colour, because edges may be smoothed
    // and the count has to be exact.
    EXPECT_EQ(frame.Count({304, 104, 192, 150}, Color::Hex(0x0000ff), 4), 192 * 150);
    // The strip is 4 of the art's 20 units, which is 40 of the 200 pixels drawn, y 260 to 300.
    EXPECT_EQ(frame.Count({104, 264, 392, 32}, Color::Black(), 4), 392 * 32);
}

TEST_F(SdlRenderBackendTest, NoRasterIsLargerThanTheWindowWhateverPartOfTheArtIsStretched) {
    const SpriteId art = SpriteId::Of("Test/Art");
    Draw([&] {
        QuadCommand middle = Quad(art, {100, 100}, {1000, 600});
        middle.uv = {0.45f, 0.45f, 0.1f, 0.1f};  // a nine-slice middle: a tenth of the art over most of the window
        // Matching the screen's sharpness would take the whole art at 10000 × 6000, as a tenth of
        // it covers 1000 × 600.
        render().DrawQuad(middle);
    });
    EXPECT_EQ(render().sprites().rasterisations(), 1);
    // The bound is the window's own bucket at four bytes a pixel: 1280 goes up to 1536 and 720 to
    // 768.
    EXPECT_LE(render().sprites().rasterBytes(), 1536u * 768 * 4);
}

TEST_F(SdlRenderBackendTest, AMissingSpriteDrawsItsBoxInTheTintAndIsReportedOnce) {
    int warnings = 0;
    engine::Log::SetSink([&](engine::LogLevel level, std::string_view) { warnings += level == engine::LogLevel::Warning; });
    Frame frame(engine::PixelBuffer{});
    for (int i = 0; i < 3; ++i)
        frame = Draw([&] {
            render().DrawQuad(Quad(SpriteId::Of("Test/Unknown"), {10, 10}, {50, 50}, Color::Hex(0x30c060)));
            render().DrawQuad(Quad(SpriteId::Of("Test/Broken"), {100, 10}, {50, 50}, Color::Hex(0xc06030)));
        });
    // The sink holds a reference to the local counter, so it must be taken out before the test
    // returns.
    engine::Log::SetSink({});
    // Three frames draw both sprites, six misses in all, yet each name warns once.
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(frame.Count({10, 10, 50, 50}, Color::Hex(0x30c060), 2), 2500);
    EXPECT_EQ(frame.Count({100, 10, 50, 50}, Color::Hex(0xc06030), 2), 2500);
}

TEST_F(SdlRenderBackendTest, PicturesFromPixelsKeepTheirRowsUvPartsAndFlips) {
    const SpriteId id = Quadrants();
    const Color red = Color::Hex(0xff0000), green = Color::Hex(0x00ff00), blue = Color::Hex(0x0000ff), white = Color::White();
    // Samples lie 20 pixels in from the corners of a 200-pixel box, far from the middle, where the
    // enlarged picture's neighbouring colours may blend.
    const auto check = [](const Frame& f, float x, Color topLeft, Color topRight, Color bottomLeft, Color bottomRight) {
        EXPECT_TRUE(Frame::Near(f.At(x + 20, 180), topLeft, 8)) << Show(f.At(x + 20, 180));
        EXPECT_TRUE(Frame::Near(f.At(x + 180, 180), topRight, 8)) << Show(f.At(x + 180, 180));
        EXPECT_TRUE(Frame::Near(f.At(x + 20, 20), bottomLeft, 8)) << Show(f.At(x + 20, 20));
        EXPECT_TRUE(Frame::Near(f.At(x + 180, 20), bottomRight, 8)) << Show(f.At(x + 180, 20));
    };
    const Frame frame = Draw([&] {
        render().DrawQuad(Quad(id, {0, 0}, {200, 200}));
        QuadCommand flipped = Quad(id, {300, 0}, {200, 200});
        flipped.flipX = true;
        render().DrawQuad(flipped);
        QuadCommand upside = Quad(id, {600, 0}, {200, 200});
        upside.flipY = true;
        render().DrawQuad(upside);
        QuadCommand left = Quad(id, {900, 0}, {200, 200});
        left.uv = {0, 0, 0.5f, 1};  // the left column only, stretched over the box
        render().DrawQuad(left);
    });
    check(frame, 0, red, green, blue, white);
    check(frame, 300, green, red, white, blue);
    check(frame, 600, blue, white, red, green);
    // Only the left column is shown, so the right corners repeat red and blue.
    check(frame, 900, red, red, blue, blue);
}

TEST_F(SdlRenderBackendTest, RunTimeTexturesShowTheirPixelsUntilReleased) {
    engine::World world;
    engine::AddMediaServices(world, &render(), nullptr);
    auto& textures = world.Get<engine::RuntimeTextures>();
    const auto solid = [](int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < side * side; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
        return rgba;
    };
    const engine::TextureId id = textures.Create(4, 4, solid(4, 0, 200, 0));
    const auto drawn = [&] { return Draw([&] { render().DrawQuad(Quad(textures.SpriteOf(id), {100, 100}, {64, 64})); }); };
    const std::size_t before = render().sprites().pictureCount();
    EXPECT_TRUE(Frame::Near(drawn().At(130, 130), Color::Hex(0x00c800), 8));

    ASSERT_TRUE(textures.Replace(id, 8, 8, solid(8, 200, 0, 200)));  // a camera frame of another size
    EXPECT_TRUE(Frame::Near(drawn().At(130, 130), Color::Hex(0xc800c8), 8)) << Show(drawn().At(130, 130));

    const engine::SpriteId sprite = textures.SpriteOf(id);
    textures.Release(id);
    EXPECT_EQ(render().sprites().pictureCount(), before - 1);
    // The freed slot draws as a missing sprite would: its box in the tint.
    const Frame after = Draw([&] { render().DrawQuad(Quad(sprite, {100, 100}, {64, 64}, Color::Hex(0x303030))); });
    EXPECT_TRUE(Frame::Near(after.At(130, 130), Color::Hex(0x303030), 4)) << Show(after.At(130, 130));
}

TEST_F(SdlRenderBackendTest, QuadsTurnCounterClockwiseAboutTheirPivot) {
    const SpriteId id = Quadrants();
    const Frame frame = Draw([&] {
        QuadCommand turned = Quad(id, {400, 400}, {200, 200});
        turned.pivot = {0.5f, 0.5f};
        turned.rotation = 90;  // the top-left red quarter goes to the bottom-left
        render().DrawQuad(turned);
        QuadCommand plain = Quad({}, {900, 400}, {200, 40}, Color::Hex(0xffff00));
        plain.pivot = {0.5f, 0.5f};
        plain.rotation = 90;  // a standing bar
        render().DrawQuad(plain);
    });
    // The point 340, 460 lies at -60, 60 from the pivot. A quarter turn counter-clockwise takes it
    // to -60, -60, which is 340, 340, so red from the top left is found there.
    EXPECT_TRUE(Frame::Near(frame.At(340, 340), Color::Hex(0xff0000), 8)) << Show(frame.At(340, 340));
    EXPECT_TRUE(Frame::Near(frame.At(340, 460), Color::Hex(0x00ff00), 8)) << Show(frame.At(340, 460));
    EXPECT_TRUE(Frame::Near(frame.At(460, 340), Color::Hex(0x0000ff), 8)) << Show(frame.At(460, 340));
    EXPECT_TRUE(Frame::Near(frame.At(900, 490), Color::Hex(0xffff00), 4));
    // Unturned, the bar would span x 800 to 1000 and cover this point. Standing, it spans only 880
    // to 920, so black here proves the turn.
    EXPECT_TRUE(Frame::Near(frame.At(980, 400), Color::Black(), 4));
}

TEST_F(SdlRenderBackendTest, ClippingLimitsLaterCommandsUntilLifted) {
    const Color fill = Color::Hex(0x4080ff);
    const Frame frame = Draw([&] {
        render().SetClip({{100, 100, 200, 100}});
        render().DrawQuad(Quad({}, {0, 0}, {600, 600}, fill));
        render().DrawRoundedRect({{0, 0, 600, 600}, 30, Color::Hex(0x40ff80)});
        // An empty rectangle lifts the clip instead of hiding everything, as the quad drawn after
        // it must appear in full.
        render().SetClip({{0, 0, 0, 0}});
        render().DrawQuad(Quad({}, {700, 0}, {100, 100}, fill));
    });
    // The rounded box is drawn last and hides the quad. Its rounded corners lie outside the clip,
    // so the clipped area is filled completely.
    EXPECT_EQ(frame.Count({100, 100, 200, 100}, Color::Hex(0x40ff80), 2), 200 * 100);
    EXPECT_EQ(frame.Count({0, 0, 600, 600}, Color::Hex(0x40ff80), 60), 200 * 100) << "nothing outside the clip";
    EXPECT_EQ(frame.Count({700, 0, 100, 100}, fill, 2), 100 * 100);
}

TEST_F(SdlRenderBackendTest, AlphaBlendsOverWhatIsBeneath) {
    const Frame frame = Draw([&] {
        render().DrawQuad(Quad({}, {0, 0}, {100, 100}, {1, 1, 1, 0.5f}));
        render().DrawQuad(Quad(Quadrants(), {200, 0}, {100, 100}, {1, 1, 1, 0.5f}));
        render().DrawRoundedRect({{400, 0, 100, 100}, 20, {1, 1, 1, 0.5f}});
    });
    // These are the centres of the plain and the rounded box. White at half alpha over black gives
    // 255 × 0.5, about 128.
    for (const float x : {50.0f, 450.0f}) {
        const Rgba p = frame.At(static_cast<int>(x), 50);
        EXPECT_NEAR(p.r, 128, 2) << x;
        EXPECT_NEAR(p.g, 128, 2) << x;
    }
    EXPECT_NEAR(frame.At(225, 75).r, 128, 2);  // the picture's red quarter at half alpha
    EXPECT_NEAR(frame.At(225, 75).g, 0, 2);
}

TEST_F(SdlRenderBackendTest, ArtDrawnAtASteadySizeIsCopiedAtThatSizeAndLooksAsWhenStretched) {
    const auto* copies = render().drawnSizeCopies();
    ASSERT_NE(copies, nullptr) << "the tests draw in software";
    const SpriteId art = SpriteId::Of("Test/Art");
    // Tinted and translucent over green, 100 x 50 from the 128 x 64 raster, the right half clipped away,
    // and turned at 120 x 60; what is drawn after the art keeps to the clip.
    const auto scene = [&](float width) {
        return [&, width] {
            render().DrawQuad(Quad({}, {0, 0}, {1280, 720}, Color::Hex(0x20c040)));
            render().SetClip({{0, 0, 640, 720}});
            render().DrawQuad(Quad(art, {590, 100}, {width, 50}, {1, 0.5f, 1, 0.75f}));
            QuadCommand turned = Quad(art, {200, 400}, {width + 20, 60});
            turned.rotation = 10;
            render().DrawQuad(turned);
            render().DrawQuad(Quad({}, {600, 300}, {400, 100}, Color::White()));
            render().SetClip({{0, 0, 0, 0}});
        };
    };
    Draw(scene(100));
    const engine::PixelBuffer stretched = Pixels();
    EXPECT_EQ(copies->made(), 0) << "no copy for a size drawn once";
    const Frame copied = Draw(scene(100));
    EXPECT_EQ(copies->made(), 2) << "the second frame running at a size makes its copy";
    EXPECT_TRUE(Pixels().rgba == stretched.rgba) << "the copy draws the very pixels the stretch drew";
    EXPECT_EQ(copied.Count({600, 300, 40, 100}, Color::White(), 0), 40 * 100);
    EXPECT_EQ(copied.Count({640, 0, 640, 720}, Color::Hex(0x20c040), 0), 640 * 720) << "the clip outlives the copy";
    const Frame third = Draw(scene(100));
    EXPECT_EQ(copies->made(), 3) << "the turn held a second frame has its turned copy";
    EXPECT_EQ(third.Count({0, 0, 640, 350}, Color::Hex(0x20c040), 0), copied.Count({0, 0, 640, 350}, Color::Hex(0x20c040), 0))
        << "the upright art keeps its pixels";
    for (int i = 1; i <= 10; ++i) Draw(scene(100 + 3.0f * i));  // a size that changes every frame
    EXPECT_EQ(copies->made(), 3);
    EXPECT_EQ(copies->size(), 3u);
}

TEST_F(SdlRenderBackendTest, ATurnHeldForFramesIsCopiedOncePerAngleAndLooksAsTurnedWhenDrawn) {
    const auto* copies = render().drawnSizeCopies();
    ASSERT_NE(copies, nullptr) << "the tests draw in software";
    const SpriteId art = SpriteId::Of("Test/Art");
    // The art turned about its centre over green, at whole-pixel and half-pixel places.
    const auto scene = [&](float angle, float x) {
        return [&, angle, x] {
            render().DrawQuad(Quad({}, {0, 0}, {1280, 720}, Color::Hex(0x20c040)));
            QuadCommand turned = Quad(art, {x, 300}, {300, 150}, {1, 1, 1, 0.9f});
            turned.pivot = {0.5f, 0.5f};
            turned.rotation = angle;
            render().DrawQuad(turned);
        };
    };
    struct Case {
        float angle;
        float x;
    };
    for (const Case c : {Case{1, 640}, Case{-0.7f, 640}, Case{25, 400.5f}, Case{-90, 900}}) {
        SCOPED_TRACE(c.angle);
        // The first frame at an angle is turned as it is drawn; the turned copy is made by the third.
        Draw(scene(c.angle, c.x));
        const engine::PixelBuffer turnedWhenDrawn = Pixels();
        const std::int64_t before = copies->made();
        Draw(scene(c.angle, c.x));
        const Frame frame = Draw(scene(c.angle, c.x));
        const std::int64_t made = copies->made();
        EXPECT_GE(made, before + 1) << "a turned copy by the third frame";
        const engine::PixelBuffer fromCopy = Pixels();
        // The same picture, up to the smoothing along its edges and a place snapped by under half a pixel.
        int far = 0;
        for (std::size_t i = 0; i + 3 < fromCopy.rgba.size(); i += 4) {
            int most = 0;
            for (std::size_t k = 0; k < 3; ++k)
                most = std::max(most, std::abs(static_cast<int>(fromCopy.rgba[i + k]) - static_cast<int>(turnedWhenDrawn.rgba[i + k])));
            far += most > 96 ? 1 : 0;
        }
        EXPECT_LT(far, 2 * (300 + 150)) << "only pixels along the edges differ much";
        const int cx = static_cast<int>(c.x);
        if (c.angle == -90) {  // clockwise on the screen: the red left half goes to the top
            EXPECT_TRUE(Frame::Near(frame.At(cx, 300 + 60), Color::Hex(0xff0000), 40)) << Show(frame.At(cx, 360));
            EXPECT_TRUE(Frame::Near(frame.At(cx, 300 - 60), Color::Hex(0x0000ff), 40)) << Show(frame.At(cx, 240));
        } else {
            EXPECT_TRUE(Frame::Near(frame.At(cx - 80, 300), Color::Hex(0xff0000), 40)) << Show(frame.At(cx - 80, 300));
            EXPECT_TRUE(Frame::Near(frame.At(cx + 80, 300), Color::Hex(0x0000ff), 40)) << Show(frame.At(cx + 80, 300));
        }
        for (int i = 0; i < 5; ++i) Draw(scene(c.angle, c.x));
        EXPECT_EQ(copies->made(), made) << "kept, not made again";
        EXPECT_TRUE(Pixels().rgba == fromCopy.rgba);
    }
    // A turn that changes every frame makes no turned copies.
    const std::int64_t before = copies->made();
    for (int i = 0; i < 10; ++i) Draw(scene(2 + 0.37f * i, 640));
    EXPECT_EQ(copies->made(), before);
}

TEST_F(SdlRenderBackendTest, OpaqueArtCoversInFullAlphaAndStillBlendsWhenTranslucent) {
    const SpriteId opaque = SpriteId::Of("Test/Opaque");
    const Frame frame = Draw([&] {
        render().DrawQuad(Quad({}, {0, 0}, {400, 100}, Color::White()));
        render().DrawQuad(Quad(opaque, {0, 0}, {100, 100}));
        render().DrawQuad(Quad(opaque, {200, 0}, {100, 100}, {1, 1, 1, 0.5f}));
        render().DrawQuad(Quad(opaque, {0, 200}, {100, 100}, {0.5f, 1, 1, 1}));
    });
    EXPECT_EQ(frame.Count({0, 0, 100, 100}, Color::Hex(0xff0000), 1), 100 * 100);
    EXPECT_EQ(frame.Count({200, 0, 100, 100}, Color::Hex(0xff8080), 2), 100 * 100);
    EXPECT_EQ(frame.Count({0, 200, 100, 100}, Color::Hex(0x800000), 2), 100 * 100) << "the tint still applies";
}

TEST_F(SdlRenderBackendTest, LeavingOutWhatOpaqueArtHidesChangesNoPixel) {
    // A stage's layers: a clear, an opaque sky, translucent art, a turned picture, a mirrored one, a size that
    // changes every frame, text, a rounded panel and a box, some under a clip, then a row of opaque ground
    // tiles over the lower part of all of them and a box covering the panel whole.
    const SpriteId art = SpriteId::Of("Test/Art");
    const SpriteId opaque = SpriteId::Of("Test/Opaque");
    const std::string text = "Tobble 123";
    const auto scene = [&](int frame) {
        return [&, frame] {
            render().Clear(Color::Hex(0x102030));
            render().DrawQuad(Quad(opaque, {0, 0}, {1280, 720}, Color::Hex(0x80c0ff)));
            render().DrawQuad(Quad(art, {-20.4f, 150.6f}, {700, 300}));
            render().DrawQuad(Quad(art, {650, 120}, {300 + 7.0f * frame, 200}, {1, 1, 1, 0.8f}));
            QuadCommand turned = Quad(art, {300, 250}, {200, 100});
            turned.rotation = 3 + frame;
            render().DrawQuad(turned);
            turned.flipX = true;  // turned and mirrored: SDL turns it as it is drawn
            turned.position.x += 40;
            render().DrawQuad(turned);
            QuadCommand mirrored = Quad(art, {1000, 180}, {240, 120});
            mirrored.flipX = true;
            render().DrawQuad(mirrored);
            render().SetClip({{100, 100, 500, 300}});
            render().DrawQuad(Quad(art, {50, 80}, {400, 200}, {0.5f, 1, 0.5f, 1}));
            render().DrawText({text, {120, 190}, 40, Color::Hex(0xffe000)});
            render().SetClip({{0, 0, 0, 0}});
            render().DrawRoundedRect({{900, 400, 200, 150}, 24, Color::Hex(0x30a050)});
            render().DrawRoundedRect({{850, 40, 300, 180}, 20, {1, 1, 1, 0.6f}});
            render().DrawText({text, {700, 195}, 32, Color::White()});
            for (float x = -30; x < 1280; x += 96) render().DrawQuad(Quad(opaque, {x, 0}, {98, 200}, Color::Hex(0xe0f0ff)));
            render().DrawQuad(Quad({}, {890, 390}, {220, 170}, Color::Hex(0x203040)));
            render().DrawQuad(Quad(art, {500, 150}, {200, 100}));
        };
    };
    // Steady sizes and turns get their copies first, so both ways of drawing a frame find the same copies (a
    // stretch under a clip is not pixel for pixel the copy under it, with or without hidden parts left out;
    // a turned copy is smoothed otherwise than SDL's turn).
    render().SetDrawLess(false);
    for (int frame = 0; frame < 5; ++frame) HoldTurn(Quad(art, {300, 250}, {200, 100}), 3.0f + frame);
    for (int frame = 0; frame < 2; ++frame) Draw(scene(frame));
    for (int frame = 2; frame < 5; ++frame) {
        render().SetDrawLess(true);
        Draw(scene(frame));
        const engine::PixelBuffer skipped = Pixels();
        EXPECT_GT(render().hiddenDraws(), 0u) << "the ground hides draws whole";
        render().SetDrawLess(false);
        Draw(scene(frame));
        const engine::PixelBuffer whole = Pixels();
        ASSERT_EQ(skipped.rgba.size(), whole.rgba.size());
        // The wrong pixels and the box around them, rows from the top.
        std::size_t wrong = 0;
        int left = 1280, right = -1, top = 720, bottom = -1;
        for (std::size_t i = 0; i < whole.rgba.size(); i += 4) {
            if (std::equal(&skipped.rgba[i], &skipped.rgba[i] + 4, &whole.rgba[i])) continue;
            ++wrong;
            const int x = static_cast<int>(i / 4 % 1280), y = static_cast<int>(i / 4 / 1280);
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
        EXPECT_EQ(wrong, 0u) << "frame " << frame << ": wrong pixels from x " << left << " to " << right << ", rows " << top
                             << " to " << bottom;
    }
}

TEST_F(SdlRenderBackendTest, DrawingOnlyWhatChangedGivesThePixelsOfDrawingEverything) {
    // A still stage under a moving sprite, a text that changes, a panel that fades, a picture replaced from
    // pixels, a turned sprite that turns on and then stops, and a frame with nothing new at all.
    const SpriteId art = SpriteId::Of("Test/Art");
    const SpriteId opaque = SpriteId::Of("Test/Opaque");
    const SpriteId picture = Quadrants();
    const auto scene = [&](int frame) {
        return [&, frame] {
            render().Clear(Color::Black());
            render().DrawQuad(Quad(opaque, {0, 0}, {1280, 720}, Color::Hex(0x80c0ff)));
            render().DrawQuad(Quad(art, {100, 300}, {400, 200}));
            const int moving = std::min(frame, 5);
            render().DrawQuad(Quad(art, {200.0f + 40 * moving, 350}, {120, 60}, {1, 1, 1, 0.7f}));
            QuadCommand turned = Quad(art, {800, 400}, {160, 80});
            turned.rotation = 2.0f * std::min(frame, 4);
            render().DrawQuad(turned);
            const std::string score = "Score " + std::to_string(100 * std::min(frame, 3));
            render().DrawText({score, {60, 600}, 36, Color::White()});
            render().DrawRoundedRect({{900, 100, 240, 120}, 20, {1, 1, 1, frame < 4 ? 0.2f * frame : 0.8f}});
            render().DrawQuad(Quad(picture, {600, 80}, {64, 64}));
            for (float x = -30; x < 1280; x += 96) render().DrawQuad(Quad(opaque, {x, 0}, {98, 60}, Color::Hex(0xe0f0ff)));
        };
    };
    const std::vector<std::uint8_t> changed{0, 0, 0, 255, 255, 255, 0, 255, 0, 255, 255, 255, 255, 0, 0, 255};
    // Each turn the scene holds has its turned copy first, so both ways find the same copies.
    for (int frame = 1; frame <= 4; ++frame) HoldTurn(Quad(art, {800, 400}, {160, 80}), 2.0f * frame);
    for (int frame = 0; frame < 8; ++frame) {
        if (frame == 6) render().SetTexture(picture, 2, 2, changed);  // the same id, other pixels
        render().SetDrawLess(true);
        Draw(scene(frame));
        const engine::PixelBuffer less = Pixels();
        const std::int64_t redrawn = render().redrawnPixels();
        if (frame == 7) {
            EXPECT_EQ(redrawn, 0) << "a frame with nothing new draws nothing";
        } else if (frame == 6) {
            EXPECT_EQ(redrawn, 1280 * 720) << "a replaced picture is drawn again";
        } else if (frame == 2) {
            EXPECT_LT(redrawn, 1280 * 720 / 2) << "a few draws changed";
        }
        render().SetDrawLess(false);
        Draw(scene(frame));
        const engine::PixelBuffer whole = Pixels();
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < less.rgba.size(); i += 4) wrong += !std::equal(&less.rgba[i], &less.rgba[i] + 4, &whole.rgba[i]) ? 1 : 0;
        EXPECT_EQ(wrong, 0u) << "frame " << frame;
        // What the next frame is matched against is again a frame drawn less.
        render().SetDrawLess(true);
        Draw(scene(frame));
    }
}

TEST_F(SdlRenderBackendTest, MirroredArtLooksTheSameCopiedAsMirroredWhenDrawn) {
    const auto* copies = render().drawnSizeCopies();
    ASSERT_NE(copies, nullptr) << "the tests draw in software";
    const SpriteId art = SpriteId::Of("Test/Art");
    const SpriteId opaque = SpriteId::Of("Test/Opaque");
    const auto scene = [&] {
        render().DrawQuad(Quad({}, {0, 0}, {1280, 720}, Color::Hex(0x20c040)));
        for (const int flip : {1, 2, 3}) {
            QuadCommand q = Quad(art, {300.0f * flip, 100}, {230, 110}, {1, 0.8f, 1, 0.9f});
            q.flipX = (flip & 1) != 0;
            q.flipY = (flip & 2) != 0;
            render().DrawQuad(q);
            QuadCommand o = Quad(opaque, {300.0f * flip, 300}, {97, 51});
            o.flipX = q.flipX;
            o.flipY = q.flipY;
            render().DrawQuad(o);
        }
    };
    Draw(scene);
    const engine::PixelBuffer mirroredWhenDrawn = Pixels();
    Draw(scene);
    EXPECT_EQ(copies->made(), 6) << "each mirror and size has its copy from the second frame";
    EXPECT_TRUE(Pixels().rgba == mirroredWhenDrawn.rgba);
    const Frame frame = LastFrame();
    EXPECT_TRUE(Frame::Near(frame.At(320, 140), Color::Hex(0x0000ff), 40)) << "mirrored side for side: blue on the left";
}

TEST_F(SdlRenderBackendTest, ReadPixelsHasNothingBeforeTheFirstFrame) {
    engine::PixelBuffer pixels;
    EXPECT_FALSE(render().ReadPixels(pixels));
    // A frame that only clears the screen is enough to have something to read.
    Draw([] {});
    EXPECT_TRUE(render().ReadPixels(pixels));
    EXPECT_EQ(pixels.width, 1280);
    EXPECT_EQ(pixels.height, 720);
    EXPECT_EQ(pixels.rgba.size(), 1280u * 720 * 4);
}

}  // namespace
}  // namespace sdltest
