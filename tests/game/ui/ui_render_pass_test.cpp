// The UI pass: sliced panels keep their corners, fills show their left part, labels sit where their
// alignment puts them with their shadow beneath, masks clip, and raw images show their run-time texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/input/input_services.h"
#include "engine/render/draw_list.h"
#include "engine/render/runtime_textures.h"
#include "engine/res/resource_registry.h"
#include "engine/res/sprite_manifest.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/text_shadow.h"
#include "game/ui/ui_render_pass.h"

namespace ui_test {
namespace {

using engine::Rect;

// Borders are read as left, bottom, right, top, as the sliced test proves: its bottom-left corner
// measures 10 × 12 and its top-right corner 14 × 16. The icon has no border, so it serves where a
// single quad is wanted.
constexpr const char* kManifest = R"({"sprites": [
  {"name": "Test/panel", "file": "panel.svg", "pixels": [100, 80], "border": [10, 12, 14, 16]},
  {"name": "Test/icon", "file": "icon.svg", "pixels": [64, 64]}]})";

// Each test builds boxes under one canvas, runs the pass directly through Commands() and checks
// the draw commands it emits, so nothing is rasterised. The pass takes the world in its
// constructor, so the world has to stay declared before it.
class UiPassTest : public ::testing::Test {
protected:
    UiPassTest() : pass(world) {
        world.MakeCurrent();
        engine::AddInputServices(world);
        auto& registry = world.AddService<engine::ResourceRegistry>(world);
        // The fixture counts a false result as a successful load. A constructor cannot use the
        // ASSERT macros, which return from the function, so a failure here is reported and the
        // test still runs on.
        EXPECT_FALSE(world.AddService<engine::SpriteManifest>().LoadJson(kManifest, "/art", registry));
        canvas = &world.CreateObject("Canvas");
        engine::RectTransform::Of(*canvas);
        canvas->AddComponent<engine::Canvas>();
    }

    // With anchors and pivot at zero, the anchored position is the box's lower-left corner and
    // sizeDelta its full size. A test can therefore compare command coordinates with the numbers
    // it passed in; y grows upwards.
    engine::GameObject& Box(Rect r) {
        engine::GameObject& o = world.CreateObject("Box", canvas);
        auto& rect = engine::RectTransform::Of(o);
        rect.SetAnchors({0, 0}, {0, 0});
        rect.pivot = {0, 0};
        rect.anchoredPosition = {r.x, r.y};
        rect.sizeDelta = {r.width, r.height};
        return o;
    }
    template <class T>
    std::vector<T> Commands() {
        // The list is reset on each call, so a second call sees only its own pass. The commands
        // are returned as copies in draw order, which the tests index by position.
        out.Reset({1280, 720});
        pass(out);
        std::vector<T> found;
        for (const auto& c : out.commands())
            if (const T* t = std::get_if<T>(&c)) found.push_back(*t);
        return found;
    }

    engine::World world;
    UiRenderPass pass;
    engine::GameObject* canvas = nullptr;
    engine::DrawList out;
};

TEST_F(UiPassTest, ASlicedPanelKeepsItsCornersAndStretchesItsMiddle) {
    Box({100, 100, 300, 200}).AddComponent<engine::Image>().sprite = "Test/panel";
    const auto quads = Commands<engine::QuadCommand>();
    ASSERT_EQ(quads.size(), 9u);
    // Rows from the bottom, columns from the left: corners 10 × 12 (bottom left) and 14 × 16 (top right).
    EXPECT_EQ(quads[0].position, (engine::Vector2{100, 100}));
    EXPECT_EQ(quads[0].size, (engine::Vector2{10, 12}));
    // The corner's share of the picture: 10 of 100 pixels across and 12 of 80 up, 0.1 and 0.15.
    EXPECT_NEAR(quads[0].uv.width, 0.1f, 1e-5f);
    EXPECT_NEAR(quads[0].uv.height, 0.15f, 1e-5f);
    // 300 - 10 - 14 = 276 wide and 200 - 12 - 16 = 172 high.
    EXPECT_EQ(quads[4].size, (engine::Vector2{276, 172}));  // the middle takes the rest
    // The far corner is placed back from the box's right and top edges: 400 - 14 = 386 and 300 -
    // 16 = 284. Its uv starts at (100 - 14) / 100 = 0.86.
    EXPECT_EQ(quads[8].position, (engine::Vector2{386, 284}));
    EXPECT_EQ(quads[8].size, (engine::Vector2{14, 16}));
    EXPECT_NEAR(quads[8].uv.x, 0.86f, 1e-5f);
    EXPECT_NEAR(quads[8].uv.yMax(), 1.0f, 1e-5f);
}

TEST_F(UiPassTest, APanelSmallerThanItsBordersShrinksThemAndAHalfFilledBarDrawsHalf) {
    // The side borders need 10 + 14 = 24 and the box has 12, so the widths along its bottom row
    // must add up to 12 rather than 24.
    Box({0, 0, 12, 14}).AddComponent<engine::Image>().sprite = "Test/panel";
    auto quads = Commands<engine::QuadCommand>();
    float width = 0;
    for (const auto& q : quads)
        if (q.position.y == 0) width += q.size.x;
    EXPECT_NEAR(width, 12, 1);  // never wider than the box

    // The panel must be gone before the bar is drawn, or its quads would be counted with the bar's
    // single one.
    world.Destroy(*canvas->children().front());
    world.Step();
    auto& bar = Box({0, 0, 200, 20}).AddComponent<engine::Image>();
    bar.sprite = "Test/icon";
    bar.type = engine::Image::Type::Filled;
    bar.fillAmount = 0.5f;
    quads = Commands<engine::QuadCommand>();
    ASSERT_EQ(quads.size(), 1u);
    // Size and uv are cut by the same half, so the bar crops its picture instead of squeezing it.
    EXPECT_EQ(quads[0].size, (engine::Vector2{100, 20}));
    EXPECT_FLOAT_EQ(quads[0].uv.width, 0.5f);
}

TEST_F(UiPassTest, LabelsAlignInTheirRectWithTheShadowDrawnFirst) {
    auto& label = Box({100, 100, 400, 100}).AddComponent<engine::Text>();
    label.text = "SCORE";
    label.fontSize = 20;
    label.alignment = engine::TextAnchor::MiddleCenter;
    auto texts = Commands<engine::TextCommand>();
    ASSERT_EQ(texts.size(), 1u);
    // Expected places come from the pass's own measuring, so the test holds no font metrics of its
    // own.
    const engine::Vector2 size = pass.Measure("SCORE", 20);
    EXPECT_NEAR(texts[0].position.x, 100 + (400 - size.x) / 2, 1);
    EXPECT_NEAR(texts[0].position.y, 100 + (100 - size.y) / 2, 1);

    // The rect ends at x = 500 and y = 200. The height measured for "SCORE" still serves as the
    // line height, because the font size stays 20.
    label.alignment = engine::TextAnchor::UpperRight;
    label.text = "A\nB";
    label.gameObject().AddComponent<TextShadow>();
    texts = Commands<engine::TextCommand>();
    ASSERT_EQ(texts.size(), 4u);  // two shadow lines, then the two lines
    EXPECT_EQ(texts[0].utf8, "A");
    EXPECT_EQ(texts[2].utf8, "A");
    EXPECT_EQ(texts[3].utf8, "B");
    EXPECT_NEAR(texts[2].position.y, 200 - size.y, 1);       // the first line under the top edge
    EXPECT_NEAR(texts[3].position.y, 200 - 2 * size.y, 1);   // the next one below it
    EXPECT_NEAR(texts[2].position.x, 500 - pass.Measure("A", 20).x, 1);
    // The shadow lies 2 to the right and 3 below its line.
    EXPECT_NEAR(texts[0].position.x - texts[2].position.x, 2, 1e-3f);
    EXPECT_NEAR(texts[0].position.y - texts[2].position.y, -3, 1e-3f);
}

TEST_F(UiPassTest, BestFitShrinksALongLabelToItsWidth) {
    auto& label = Box({0, 0, 100, 60}).AddComponent<engine::Text>();
    label.text = "A rather long caption";
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 4;
    label.resizeTextMaxSize = 40;
    const auto texts = Commands<engine::TextCommand>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_LT(texts[0].pixelSize, 40);
    EXPECT_LE(pass.Measure(label.text, texts[0].pixelSize).x, 100.5f);
}

TEST_F(UiPassTest, ANameTooLongEvenAtTheSmallestSizeIsCutShortWithAnEllipsis) {
    struct Case {
        const char* text;
        bool cut;
    };
    const Case cases[] = {
        {"Tobble", false},
        {"Sir Reginald Featherstonehaugh the Third", true},
        {"8888888888888888888888888", true},  // wide digits
        {"\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45\u4f01\u9e45", true},  // a Chinese name
    };
    // The rect runs from x = 40 to 148, which gives the limit checked below its half unit of
    // slack.
    auto& label = Box({40, 0, 108, 40}).AddComponent<engine::Text>();
    label.alignment = engine::TextAnchor::MiddleLeft;
    label.bold = true;
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 9;
    label.resizeTextMaxSize = 18;
    label.ellipsis = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label.text = c.text;
        const auto texts = Commands<engine::TextCommand>();
        ASSERT_FALSE(texts.empty());
        float right = 0;
        bool dots = false;
        for (const auto& t : texts) {
            right = std::max(right, t.position.x + pass.Measure(t.utf8, t.pixelSize).x);
            // The ellipsis arrives as a command of its own, so the name's runs can be compared
            // with the label's text unchanged.
            dots = dots || t.utf8 == "\u2026";
            // Every run is a whole start of the name, never half a character.
            if (t.utf8 == "\u2026") continue;
            EXPECT_EQ(label.text.compare(0, t.utf8.size(), t.utf8), 0);
            if (t.utf8.size() < label.text.size()) {
                // In UTF-8 a byte of the form 10xxxxxx continues a character. The first character
                // of the Chinese name is E4 BC 81; a cut after two bytes would leave 81 next, and
                // 81 & C0 is 80.
                EXPECT_NE(label.text[t.utf8.size()] & 0xC0, 0x80);
            }
        }
        EXPECT_EQ(dots, c.cut);
        EXPECT_LE(right, 148.5f);  // the bold copy too stays inside the rect
    }
}

TEST_F(UiPassTest, ARawImageShowsItsTextureOverItsRectAndAPlainBoxOnceTheTextureIsGone) {
    auto& textures = world.AddService<engine::RuntimeTextures>(world);
    const std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
    const engine::TextureId id = textures.Create(8, 8, rgba);
    auto& photo = Box({200, 100, 128, 64}).AddComponent<engine::RawImage>();
    photo.texture = id;
    photo.uvRect = {0.25f, 0, 0.5f, 1};
    photo.color = {1, 1, 1, 0.5f};

    auto quads = Commands<engine::QuadCommand>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].sprite, textures.SpriteOf(id));
    // A quad's position is that of its pivot, so pivot times size is taken off to get the
    // lower-left corner.
    EXPECT_EQ(quads[0].position - (engine::Vector2{quads[0].pivot.x * 128, quads[0].pivot.y * 64}),
              (engine::Vector2{200, 100}));
    EXPECT_EQ(quads[0].size, (engine::Vector2{128, 64}));
    EXPECT_EQ(quads[0].uv, (Rect{0.25f, 0, 0.5f, 1}));
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);

    // The component keeps the released id, and the pass must still emit its quad, now without a
    // sprite.
    textures.Release(id);
    quads = Commands<engine::QuadCommand>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FALSE(quads[0].sprite);
}

}  // namespace
}  // namespace ui_test
