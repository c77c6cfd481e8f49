// Text on the desktop: runs per font face, UTF-8 decoding, real Chinese glyphs (not missing-glyph boxes),
// the measured box matching what is drawn, the bounded cache of rendered lines, and missing fonts.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include <string>
#include <vector>

#include "backends/sdl/font_set.h"
#include "backends/sdl/sdl_render_backend.h"
#include "backends/sdl/text_cache.h"
#include "backends/sdl/text_runs.h"
#include "tests/backends/sdl/sdl_fixture.h"

namespace sdltest {
namespace {

using backends::sdl::FontFace;
using backends::sdl::TextRun;
using engine::Color;
using engine::Rect;

// Short names for the two faces; Runs() prints them as the prefixes "L:" and "C:" in the expected
// values below.
constexpr FontFace L = FontFace::Latin;
constexpr FontFace C = FontFace::Cjk;

// Runs as "face:text" pieces.
std::vector<std::string> Runs(std::string_view text) {
    std::vector<TextRun> runs;
    // The chooser is a bare threshold, so the splitter is tested without loading a font. 分 is
    // 0x5206 and goes to C, while a letter or a digit lies below 0x2E80 and goes to L. A space is
    // L by this rule too, so a space inside a "C:" piece is the splitter's doing.
    backends::sdl::SplitIntoRuns(text, [](char32_t c) { return c >= 0x2E80 ? C : L; }, runs);
    std::vector<std::string> out;
    // Offset and length count bytes, not characters, which is why substr can cut with them. In "分数
    // 100" the first run is offset 0, length 7 (3 + 3 + 1), and the second is offset 7, length 3.
    for (const TextRun& r : runs) out.push_back(std::string(r.face == C ? "C:" : "L:") + std::string(text.substr(r.offset, r.length)));
    return out;
}

TEST(TextRunsTest, EachRunHasOneFaceAndSpacesStayWithTheirRun) {
    struct Case {
        std::string text;
        std::vector<std::string> runs;
    };
    // A space joins the run before it, spaces at the start join the run after them, and a text of
    // nothing but spaces is one Latin run. A single digit between Chinese characters is enough to
    // split a line in three.
    for (const Case& c : std::vector<Case>{
             {"", {}},
             {"Score 12,345", {"L:Score 12,345"}},
             {"分数 100", {"C:分数 ", "L:100"}},
             {"Hi 你好 there", {"L:Hi ", "C:你好 ", "L:there"}},
             {"  你好", {"C:  你好"}},
             {"   ", {"L:   "}},
             {"第1名", {"C:第", "L:1", "C:名"}},
         })
        EXPECT_EQ(Runs(c.text), c.runs) << c.text;
}

TEST(TextRunsTest, Utf8DecodesAndMalformedBytesBecomeOneReplacementEach) {
    struct Case {
        std::string bytes;
        char32_t first;
        std::size_t length;
    };
    // The valid rows go from one byte to four: for C3 A9, the low bits 3 and 0x29 give 3 * 64 +
    // 0x29 = 0xE9. A malformed row consumes a single byte, so in the stray continuation row the
    // "A" is left for the next call. That literal is written in two pieces because "A" is a hex
    // digit and would otherwise become part of the escape.
    for (const Case& c : std::vector<Case>{{"A", U'A', 1},
                                           {"\xC3\xA9", 0xE9, 2},
                                           {"分", 0x5206, 3},
                                           {"\xF0\x9F\x98\x80", 0x1F600, 4},
                                           {"\xC3", 0xFFFD, 1},              // cut short
                                           {"\xE5\x88", 0xFFFD, 1},          // cut short
                                           {"\xFF", 0xFFFD, 1},              // never a lead byte
                                           {"\x80" "A", 0xFFFD, 1},          // a stray continuation
                                           {"\xC0\xAF", 0xFFFD, 1},          // overlong
                                           {"\xED\xA0\x80", 0xFFFD, 1},      // a surrogate
                                           {"\xC3(", 0xFFFD, 1}}) {          // not continued
        // The position is both input and output: the decoder starts reading there and moves it
        // past what it consumed. A caller looping over a text depends on that advance, so it is
        // checked for malformed bytes as well.
        std::size_t at = 0;
        EXPECT_EQ(backends::sdl::DecodeUtf8(c.bytes, at), c.first) << testing::PrintToString(c.bytes);
        EXPECT_EQ(at, c.length) << testing::PrintToString(c.bytes);
    }
}

class SdlTextTest : public DesktopTest {
protected:
    backends::sdl::SdlRenderBackend& render() { return desktop->render(); }

    // Draws texts in white on black as one frame of a 1280 × 720 screen.
    void DrawFrame(const std::vector<engine::TextCommand>& texts) {
        render().BeginFrame({{1280, 720}, 0});
        render().Clear(Color::Black());
        for (const auto& t : texts) render().DrawText(t);
        render().EndFrame();
    }

    // Which pixels of a box carry ink, as a string of '#' and '.'.
    static std::string Mask(const Frame& frame, const Rect& box) {
        // Only the red channel is tested, which suits the white on black of DrawFrame; dim edge
        // pixels up to 100 count as background. Masks of boxes with the same size can be compared
        // position by position.
        std::string mask;
        frame.ForEach(box, [&](Rgba p) { mask.push_back(p.r > 100 ? '#' : '.'); });
        return mask;
    }
    static int Differences(const std::string& a, const std::string& b) {
        int n = 0;
        // Each unequal pair adds one. The loop ends with the shorter mask, so compare boxes of
        // equal size; those used here are 80 × 90, or 7200 pixels.
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }
};

TEST_F(SdlTextTest, EachFaceCoversItsScript) {
    auto& fonts = render().fonts();
    // The cast makes a failure print the code point as a number. The second list includes
    // full-width punctuation, which has to come from the Chinese face like the characters around
    // it.
    for (const char32_t c : {U'A', U'z', U'é', U'1', U',', U'ß'}) EXPECT_EQ(fonts.FaceFor(c), L) << static_cast<int>(c);
    for (const char32_t c : {U'分', U'数', U'你', U'，', U'。', U'の'}) EXPECT_EQ(fonts.FaceFor(c), C) << static_cast<int>(c);
}

TEST_F(SdlTextTest, ChineseCharactersDrawAsTheirOwnGlyphsNotAsMissingGlyphBoxes) {
    // Three characters side by side: two Chinese, one that no font has (it draws the missing-glyph box).
    DrawFrame({{"分", {100, 300}, 64, Color::White()}, {"数", {300, 300}, 64, Color::White()},
               {"\xEE\x80\x80", {500, 300}, 64, Color::White()}});
    // The third text, the bytes EE 80 80, is U+E000, the first code point of the private use area.
    const Frame frame = LastFrame();
    const std::string first = Mask(frame, {100, 300, 80, 90});
    const std::string second = Mask(frame, {300, 300, 80, 90});
    const std::string missing = Mask(frame, {500, 300, 80, 90});
    const auto ink = [](const std::string& m) { return std::count(m.begin(), m.end(), '#'); };
    // Ink alone proves little, since a missing-glyph box has ink too. It rules out blank boxes,
    // and the differences below then rule out three copies of the same box.
    EXPECT_GT(ink(first), 300);
    EXPECT_GT(ink(second), 300);
    // Missing glyphs all look alike; real ones differ from each other and from the box.
    EXPECT_GT(Differences(first, second), 400);
    EXPECT_GT(Differences(first, missing), 400);
    EXPECT_GT(Differences(second, missing), 400);
}

TEST_F(SdlTextTest, TheMeasuredBoxHoldsTheDrawnTextAndLinesShareTheirHeight) {
    const engine::Vector2 latin = render().MeasureText("Score 12,345", 36);
    const engine::Vector2 chinese = render().MeasureText("分数 你好世界", 36);
    const engine::Vector2 mixed = render().MeasureText("Score 分数", 36);
    EXPECT_EQ(latin.y, chinese.y) << "one line height per size, whatever the script";
    EXPECT_EQ(mixed.y, latin.y);
    // The line height has to lie between the size itself and 1.6 times it, here between 36 and
    // 57.6 pixels.
    EXPECT_GT(latin.y, 36);
    EXPECT_LT(latin.y, 36 * 1.6f);
    // Twice the size should give twice the width, but glyph widths need not scale exactly, so 6%
    // of the smaller width is allowed.
    EXPECT_NEAR(render().MeasureText("Score 12,345", 72).x, 2 * latin.x, 0.06f * latin.x);
    EXPECT_EQ(render().MeasureText("", 36).x, 0);

    DrawFrame({{"Score 12,345", {100, 200}, 36, Color::White()}, {"分数 你好世界", {100, 400}, 36, Color::White()}});
    const Frame frame = LastFrame();
    for (const auto& [y, size] : {std::pair{200, latin}, std::pair{400, chinese}}) {
        const Rect box{100, static_cast<float>(y), size.x, size.y};
        int inside = 0;
        frame.ForEach(box, [&](Rgba p) { inside += p.r > 100; });
        int around = 0;
        // This band spans the whole window width and reaches 20 pixels above and below the
        // measured box. Ink outside the box raises this count but not the inside one. With lines
        // under 58 pixels high, the band around y = 200 ends before the one around y = 400 begins,
        // so neither counts the other line.
        frame.ForEach({0, static_cast<float>(y) - 20, 1280, size.y + 40}, [&](Rgba p) { around += p.r > 100; });
        EXPECT_GT(inside, 300);
        EXPECT_EQ(inside, around) << "no ink outside the measured box, line at " << y;
    }
}

TEST_F(SdlTextTest, TextIsTintedAndRenderedOnceWhateverItsColour) {
    const std::int64_t before = render().texts().renders();
    for (int frame = 0; frame < 5; ++frame)
        DrawFrame({{"Tobble", {100, 100}, 40, Color::Hex(0xff0000)}, {"Tobble", {100, 300}, 40, Color::Hex(0x00ff00)}});
    // Five frames of two lines are ten draws, yet one rendering serves them all. The colour
    // therefore must not be part of what the cache looks a line up by; it is applied when the line
    // is drawn.
    EXPECT_EQ(render().texts().renders(), before + 1);
    const Frame frame = LastFrame();
    EXPECT_GT(frame.Count({100, 100, 200, 50}, Color::Hex(0xff0000), 10), 100);
    EXPECT_EQ(frame.Count({100, 100, 200, 50}, Color::Hex(0x00ff00), 60), 0);
    EXPECT_GT(frame.Count({100, 300, 200, 50}, Color::Hex(0x00ff00), 10), 100);
}

TEST_F(SdlTextTest, TintedTextBlendedHereHasThePixelsOfSdlsBlend) {
    // Tinted, translucent and white lines, Latin and Chinese, over stripes of many colours; one cut by a
    // clip, some running off the window's edges.
    const auto scene = [&] {
        render().BeginFrame({{1280, 720}, 0});
        render().Clear(Color::Black());
        // The 32 stripes of 40 pixels fill the 1280 pixels of width. The channels repeat after 4,
        // 7 and 3 stripes, so a combination returns only after 84 and no two stripes share a
        // colour.
        for (int i = 0; i < 32; ++i) {
            engine::QuadCommand stripe;
            stripe.size = {40, 720};
            stripe.position = {40.0f * i, 720};
            stripe.pivot = {0, 1};
            stripe.color = {static_cast<float>(i % 4) / 3, static_cast<float>(i % 7) / 6, static_cast<float>(i % 3) / 2, 1};
            render().DrawQuad(stripe);
        }
        render().DrawText({"Tobble jumps 123", {30, 600}, 48, Color::Hex(0xffd040)});
        render().DrawText({"Tobble jumps 123", {30, 500}, 36, {1, 1, 1, 0.8f}});
        render().DrawText({"分数 Tobble", {400, 420}, 40, {0.2f, 0.4f, 1, 0.6f}});
        render().DrawText({"Tobble", {600, 320}, 40, Color::White()});
        render().DrawText({"off the edges", {-60, 30}, 44, Color::Hex(0x40ff80)});
        render().DrawText({"off the edges", {1150, 700}, 44, Color::Hex(0xff4080)});
        render().SetClip({{200, 100, 150, 100}});
        render().DrawText({"under a clip", {150, 130}, 50, Color::Hex(0x80ffff)});
        render().SetClip({{0, 0, 0, 0}});
        render().EndFrame();
    };
    render().SetDrawLess(false);
    const std::int64_t before = render().tintedTextBlends();
    scene();
    // Seven lines are drawn and six are counted. White at 0.8 opacity is among the six; opaque
    // white is the one left out.
    EXPECT_EQ(render().tintedTextBlends(), before + 6) << "each tinted or translucent line; white goes to SDL";
    const Frame own = LastFrame();
    render().SetBlendTintedText(false);
    scene();
    const Frame sdl = LastFrame();
    render().SetBlendTintedText(true);
    int wrong = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            // The comparison is exact, with no tolerance, over all 921,600 pixels. Alpha is not
            // compared.
            const Rgba a = own.At(x, y), b = sdl.At(x, y);
            wrong += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(own.Count({200, 100, 150, 100}, Color::Hex(0x80ffff), 2), sdl.Count({200, 100, 150, 100}, Color::Hex(0x80ffff), 2));
    // Two frames without any text would also be equal, so this makes sure the tinted line is
    // really there.
    EXPECT_GT(own.Count({30, 600, 300, 50}, Color::Hex(0xffd040), 4), 100) << "the tint shows";
}

TEST_F(SdlTextTest, AChangingLabelKeepsTheCacheWithinItsLimits) {
    // At most 8 lines and 64 MiB. The byte budget is far above what these short labels need, so
    // the line count is the limit at work here.
    backends::sdl::TextCache cache(render().fonts(), desktop->renderer(), {8, 64u << 20});
    for (int score = 0; score < 100; ++score) {
        cache.BeginFrame();
        // Steps of 37 give a hundred different labels, from 0 to 3663, hence exactly 100 renders
        // below; the second Render of each label must not add to them.
        const std::string label = std::to_string(score * 37);
        const auto& line = cache.Render(label, 32);
        EXPECT_NE(line.texture, nullptr);
        EXPECT_EQ(cache.Render(label, 32).texture, line.texture) << "the same frame draws it again from the cache";
    }
    EXPECT_EQ(cache.renders(), 100);
    EXPECT_LE(cache.size(), 8u);
    // Lines drawn in the current frame stay, even past the limit, until the frame is over.
    cache.BeginFrame();
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < 12; ++i) textures.push_back(cache.Render("line " + std::to_string(i), 20).texture);
    // Exactly 12 means that the number labels of earlier frames have all made room, while no line
    // of the current frame was dropped.
    EXPECT_EQ(cache.size(), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(cache.Render("line " + std::to_string(i), 20).texture, textures[i]);
    cache.BeginFrame();
    // Starting the next frame releases the hold on those lines, and the cache shrinks back to its
    // limit before anything new is drawn.
    EXPECT_EQ(cache.size(), 8u);
    // A byte budget bounds it too.
    backends::sdl::TextCache small(render().fonts(), desktop->renderer(), {1000, 200u << 10});
    // Fifty lines stay far below the limit of 1000, so only the budget of 204,800 bytes can hold
    // this cache down.
    for (int i = 0; i < 50; ++i) {
        small.BeginFrame();
        small.Render("a wide line of text number " + std::to_string(i), 40);
    }
    EXPECT_LE(small.textureBytes(), 200u << 10);
}

TEST(FontSetTest, AMissingFontIsAClearErrorNamingFileAndPackage) {
    // This test has no desktop fixture, so it starts SDL_ttf itself and ends it with TTF_Quit.
    // Each Open call below gets one bad path and one default path, which ties the message to the
    // font that is missing.
    ASSERT_EQ(TTF_Init(), 0);
    std::string error;
    EXPECT_FALSE(backends::sdl::FontSet::Open({"/nonexistent/DejaVuSans.ttf", backends::sdl::FontFiles{}.cjk}, error));
    EXPECT_NE(error.find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    // Cleared so that text left from the first failure cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(backends::sdl::FontSet::Open({backends::sdl::FontFiles{}.latin, "/nonexistent/wqy.ttc"}, error));
    EXPECT_NE(error.find("fonts-wqy-microhei"), std::string::npos) << error;
    TTF_Quit();
}

}  // namespace
}  // namespace sdltest
