/*
 * Checks how anchors, pivots, offsets and canvas scale turn into sizes and screen rects, and how
 * an image takes its size from a sprite lookup. The table test builds a new UI world per row, sets
 * screen and canvas, places an optional parent and then the element, and compares the resulting
 * screen rect. Further tests cover the root canvas and resizing along one axis. No test steps the
 * world, so sizes and rects must follow from the fields as they stand when read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/sprite_sizes.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

using testing::UiWorld;

// The table fills this by position, so reordering the fields would silently change the meaning of
// its rows.
struct Placement {
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Vector2 scale{1, 1};  // the object's Transform localScale()
};

struct RectCase {
    std::string name;
    int screenWidth, screenHeight;
    // Weight between the two screen ratios: 0 scales by width, 1 by height, and values between
    // blend them in log space.
    float match;
    // When empty, the element hangs directly on the canvas.
    std::optional<Placement> parent;
    Placement element;
    // The origin is the bottom left and y grows upwards, so x and y give the rect's lower left
    // corner.
    Rect expected;  // screen pixels
};

// Position and size are in canvas units, not pixels: on a canvas scaled by 2, a size of 100 by 50
// covers 200 by 100 pixels.
void Place(RectTransform& rt, const Placement& p) {
    rt.anchorMin = p.anchorMin;
    rt.anchorMax = p.anchorMax;
    rt.pivot = p.pivot;
    rt.anchoredPosition = p.position;
    rt.sizeDelta = p.size;
    rt.transform().SetLocalScale({p.scale.x, p.scale.y, 1});
}

// The tolerance absorbs float rounding from the scale and anchor arithmetic. The name identifies
// the table row in a failure.
void ExpectNear(const Rect& actual, const Rect& expected, const std::string& name) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << name;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << name;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << name;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << name;
}

TEST(RectTransformLayout, ScreenRectsFollowAnchorsPivotsParentsAndCanvasScale) {
    const Vector2 c{0.5f, 0.5f};
    // 1920 / 1280 = 1.5 and 720 / 720 = 1, so the blend is about 1.2247 and a width of 100 becomes
    // about 122.47 pixels.
    const float s = std::sqrt(1.5f);  // half way between width 1.5 and height 1 in log space
    // Size is the anchor span plus sizeDelta. In the middle band, anchors 0.25 to 0.75 span 640,
    // plus 10 gives 650, centred on 640 and so starting at 315. In the top-left panel, the
    // parent's left edge is 100 and its bottom 720 - 50 - 300 = 370; the child's x is 100 + 200 -
    // 25 = 275 and its y 370 + 10 = 380.
    const std::vector<RectCase> cases = {
        {"centred at reference size", 1280, 720, 0, {}, {c, c, c, {0, 0}, {100, 50}}, {590, 335, 100, 50}},
        {"twice the reference size", 2560, 1440, 0, {}, {c, c, c, {0, 0}, {100, 50}}, {1180, 670, 200, 100}},
        {"wider screen matched on width", 1920, 720, 0, {}, {c, c, c, {0, 0}, {100, 50}}, {885, 322.5f, 150, 75}},
        {"wider screen matched on height", 1920, 720, 1, {}, {c, c, c, {0, 0}, {100, 50}}, {910, 335, 100, 50}},
        {"wider screen matched half way", 1920, 720, 0.5f, {}, {c, c, c, {10, 0}, {100, 50}},
         {960 + 10 * s - 50 * s, 360 - 25 * s, 100 * s, 50 * s}},
        {"stretched with an inset", 1280, 720, 0, {}, {{0, 0}, {1, 1}, c, {0, 0}, {-20, -20}}, {10, 10, 1260, 700}},
        {"top right corner", 1280, 720, 0, {}, {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}}, {1070, 610, 200, 100}},
        {"bottom left corner", 1280, 720, 0, {}, {{0, 0}, {0, 0}, {0, 0}, {5, 7}, {30, 40}}, {5, 7, 30, 40}},
        {"pivot differs from anchor", 1280, 720, 0, {}, {{0, 0}, {0, 0}, {1, 1}, {100, 100}, {30, 40}}, {70, 60, 30, 40}},
        {"stretched across a middle band", 1280, 720, 0, {}, {{0.25f, 0.5f}, {0.75f, 0.5f}, c, {0, 0}, {10, 40}},
         {315, 340, 650, 40}},
        {"inside a top-left panel", 1280, 720, 0, Placement{{0, 1}, {0, 1}, {0, 1}, {100, -50}, {400, 300}},
         {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 10}, {50, 20}}, {275, 380, 50, 20}},
        {"inside a stretched panel on a scaled canvas", 2560, 1440, 0,
         Placement{{0, 0}, {1, 1}, c, {0, 0}, {-80, -80}}, {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 20}},
         {2560 - 80 - 20 - 100, 80 + 20, 100, 40}},
        {"inside a panel scaled by its transform", 1280, 720, 0,
         Placement{{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}, {2, 2}}, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 20}},
         {100 + 400 - 100, 100 + 200 - 40, 100, 40}},
    };
    for (const RectCase& rc : cases) {
        UiWorld ui;
        ui.screen->width = rc.screenWidth;
        ui.screen->height = rc.screenHeight;
        ui.canvas->matchWidthOrHeight = rc.match;
        GameObject* parent = &ui.canvas->gameObject();
        if (rc.parent) {
            GameObject& p = ui.world.CreateObject("parent", parent);
            Place(RectTransform::Of(p), *rc.parent);
            // The parent is placed first, and the element created below then takes its anchors
            // from this object instead of the canvas.
            parent = &p;
        }
        GameObject& o = ui.world.CreateObject("element", parent);
        RectTransform& rt = RectTransform::Of(o);
        Place(rt, rc.element);
        ExpectNear(rt.screenRect(), rc.expected, rc.name);
    }
}

TEST(RectTransformLayout, AnExpandingCanvasHoldsTheWholeReferenceOnEveryScreenShape) {
    struct Shape {
        int width, height;
        // The smaller of width / 1280 and height / 720. For 480 x 700 these are 0.375 and about
        // 0.97, so 0.375 is expected and the root becomes 1280 by about 1867 units.
        float scale;
    };
    // 4:3, 16:9, 21:9, a tall window and a large 16:9 screen.
    const Shape shapes[] = {{960, 720, 0.75f}, {1280, 720, 1}, {1680, 720, 1}, {480, 700, 0.375f}, {2560, 1440, 2}};
    for (const Shape& shape : shapes) {
        UiWorld ui;
        ui.screen->width = shape.width;
        ui.screen->height = shape.height;
        ui.canvas->expand = true;
        const RectTransform& root = *ui.canvas->GetComponent<RectTransform>();
        EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), shape.scale) << shape.width << " x " << shape.height;
        // At least, not equal: the axis with the larger ratio gets extra room, as with 1680 x 720,
        // where the root is 1680 units wide.
        EXPECT_GE(root.size().x, 1280 - 1e-3) << shape.width << " x " << shape.height;
        EXPECT_GE(root.size().y, 720 - 1e-3) << shape.width << " x " << shape.height;
    }
}

TEST(RectTransformLayout, CanvasCoversTheScreenInCanvasUnits) {
    UiWorld ui;
    ui.screen->width = 2560;
    ui.screen->height = 1080;
    // Matching on height gives 1080 / 720 = 1.5, so the root is 720 units high and 2560 / 1.5,
    // about 1706.7, units wide.
    ui.canvas->matchWidthOrHeight = 1;  // scale 1.5
    RectTransform& root = *ui.canvas->GetComponent<RectTransform>();
    root.sizeDelta = {5, 5};  // ignored: a root canvas fills the screen
    EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 1.5f);
    ExpectNear(root.screenRect(), {0, 0, 2560, 1080}, "root");
    EXPECT_NEAR(root.size().x, 2560 / 1.5f, 1e-3);
    EXPECT_NEAR(root.size().y, 720, 1e-3);
}

TEST(RectTransformLayout, SetSizeWithCurrentAnchorsKeepsStretchedAnchors) {
    UiWorld ui;
    GameObject& panel = ui.Element("panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject& bar = ui.world.CreateObject("bar", &panel);
    RectTransform& rt = RectTransform::Of(bar);
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    // Axis 0 is horizontal. The anchors already span the panel's 400 units, so reaching a width of
    // 300 needs a sizeDelta of 300 - 400 = -100.
    rt.SetSizeWithCurrentAnchors(0, 300);
    // On axis 1 both anchors are 0, so the span is zero and sizeDelta holds the height itself.
    rt.SetSizeWithCurrentAnchors(1, 30);
    EXPECT_NEAR(rt.size().x, 300, 1e-4);
    EXPECT_NEAR(rt.size().y, 30, 1e-4);
    EXPECT_NEAR(rt.sizeDelta.x, -100, 1e-4);
}

TEST(ImageNativeSize, ComesFromTheSpriteSizeLookup) {
    UiWorld ui;
    // The lookup knows a single name and returns no value for others, which gives the test both a
    // found and a missing sprite.
    ui.world.AddService<SpriteSizes>([](std::string_view name) -> std::optional<Vector2> {
        if (name == "Sprites/1000/ButtonIcon") return Vector2{64, 48};
        return std::nullopt;
    });
    Image& icon = ui.Element("icon", {0.5f, 0.5f}, {0, 0}, {10, 10}).AddComponent<Image>();
    icon.sprite = "Sprites/1000/ButtonIcon";
    ASSERT_TRUE(icon.SetNativeSize());
    EXPECT_EQ(icon.rectTransform()->size(), (Vector2{64, 48}));
    icon.sprite = "Sprites/9999/ButtonIcon";
    EXPECT_FALSE(icon.SetNativeSize());
    // The failed lookup must leave the size from the earlier success in place, not reset it to
    // zero or to the initial 10 by 10.
    EXPECT_EQ(icon.rectTransform()->size(), (Vector2{64, 48}));
}

}  // namespace
}  // namespace engine
