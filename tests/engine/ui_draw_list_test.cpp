/*
 * Checks what ends up in the UI draw list: the order of the items, which graphics are left out,
 * and the rect, colour, scale and clip each item carries. The tests build a small hierarchy with
 * Picture and Box, then call Build on the list and inspect its items. Names() does the build and
 * the reading in one go for tests that care only about order and presence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/sprite_sizes.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

class DrawOrder : public ::testing::Test, protected testing::UiWorld {
protected:
    UiDrawList list;

    Image& Picture(GameObject& parent, const char* name, Rect r) { return Box(parent, name, r).AddComponent<Image>(); }
    Image& Picture(const char* name, Rect r) { return Picture(canvas->gameObject(), name, r); }

    // Rebuilds the list on each call, so the result reflects changes made since the last one.
    // References to items taken before the call should not be used after it.
    std::vector<std::string> Names() {
        list.Build(*events);
        std::vector<std::string> names;
        for (const UiDrawItem& item : list.items()) names.push_back(item.graphic->gameObject().name());
        return names;
    }
};

TEST_F(DrawOrder, HierarchyDepthFirstThenCanvasesBySortingOrder) {
    Canvas& top = MakeCanvas("top", 10);  // made first, drawn last
    Picture(top.gameObject(), "top image", {0, 0, 10, 10});
    Image& panel = Picture("panel", {0, 0, 100, 100});
    Picture(panel.gameObject(), "panel child", {0, 0, 10, 10});
    // The child is looked up by name, so this string has to match the one given on the line above.
    Picture(*panel.gameObject().FindChild("panel child"), "grandchild", {0, 0, 5, 5});
    Picture("sibling", {0, 0, 10, 10});
    // Made last but drawn first: -3 places it under the fixture's canvas.
    Canvas& back = MakeCanvas("back", -3);
    Picture(back.gameObject(), "back image", {0, 0, 10, 10});
    EXPECT_EQ(Names(), (std::vector<std::string>{"back image", "panel", "panel child", "grandchild", "sibling", "top image"}));

    // -5 is now below back's -3, so the canvas that was drawn last comes first.
    top.sortingOrder = -5;
    EXPECT_EQ(Names().front(), "top image");
    top.gameObject().SetActive(false);
    // Six items were listed before; hiding the canvas object removes its single image.
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(DrawOrder, HiddenThingsAreLeftOut) {
    Picture("shown", {0, 0, 10, 10});
    Picture("inactive", {0, 0, 10, 10}).gameObject().SetActive(false);
    Picture("disabled", {0, 0, 10, 10}).SetEnabled(false);
    Picture("transparent", {0, 0, 10, 10}).color.a = 0;
    Image& empty = Picture("filled to nothing", {0, 0, 10, 10});
    empty.type = Image::Type::Filled;
    empty.fillAmount = 0;
    Box("empty text", {0, 0, 10, 10}).AddComponent<Text>();
    GameObject& parent = Box("hidden parent", {0, 0, 10, 10});
    parent.SetActive(false);
    // The child is active itself and is hidden only through its parent.
    Picture(parent, "child of hidden", {0, 0, 10, 10});
    // No frame runs before the list is built, so an object merely waiting for its removal has to
    // be skipped too.
    world.Destroy(Picture("destroyed", {0, 0, 10, 10}).gameObject());
    EXPECT_EQ(Names(), std::vector<std::string>{"shown"});
}

TEST_F(DrawOrder, ItemsCarryRectColourFillAndKind) {
    GameObject& outer = Box("outer", {100, 100, 400, 300});
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = Box(outer, "inner", {10, 10, 200, 40});
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    Image& bar = inner.AddComponent<Image>();
    bar.color = {1, 0, 0, 0.8f};
    bar.type = Image::Type::Filled;
    bar.fillAmount = 0.25f;
    Text& label = Box(outer, "label", {0, 0, 50, 20}).AddComponent<Text>();
    label.text = "Score";
    label.fontSize = 30;
    RawImage& photo = Box(outer, "photo", {0, 100, 64, 64}).AddComponent<RawImage>();
    photo.texture = 7;
    // Twice the 1280 x 720 reference size, which gives the canvas a scale of 2.
    screen->width = 2560;
    screen->height = 1440;

    list.Build(*events);
    // outer has no graphic of its own, so only its three children give items, in sibling order.
    ASSERT_EQ(list.items().size(), 3u);
    const UiDrawItem& b = list.items()[0];
    EXPECT_EQ(b.kind, UiGraphicKind::Image);
    // The offsets of outer and inner add up before scaling: (100 + 10) * 2 = 220, and 200 x 40
    // becomes 400 x 80.
    EXPECT_EQ(b.rect, (Rect{220, 220, 400, 80}));
    // Nested groups multiply: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(b.color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(b.color.r, 1);
    EXPECT_FLOAT_EQ(b.fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(b.scale, 2);
    // The item refers to the component itself, not to a copy.
    EXPECT_EQ(&b.image(), &bar);
    const UiDrawItem& t = list.items()[1];
    EXPECT_EQ(t.kind, UiGraphicKind::Text);
    EXPECT_EQ(t.text().text, "Score");
    // The label sits under the outer group only, so just one factor of 0.5 applies.
    EXPECT_FLOAT_EQ(t.color.a, 0.5f);
    EXPECT_EQ(list.items()[2].rawImage().texture, 7u);
}

TEST_F(DrawOrder, MasksClipAndCullTheirDescendants) {
    GameObject& view = Box("view", {100, 100, 200, 200});
    view.AddComponent<RectMask>();
    Picture(view, "inside", {10, 10, 20, 20});
    // Spans 250 to 350 on both axes, while the mask ends at 300, so it is kept but clipped.
    Picture(view, "across the edge", {150, 150, 100, 100});
    Picture(view, "outside", {300, 300, 50, 50});
    Picture("unclipped", {0, 0, 10, 10});
    list.Build(*events);
    // Names() builds the list again, and the indices below refer to that build.
    ASSERT_EQ(Names(), (std::vector<std::string>{"inside", "across the edge", "unclipped"}));
    EXPECT_TRUE(list.items()[1].clipped);
    // The clip is the mask's whole rect, not its overlap with the item.
    EXPECT_EQ(list.items()[1].clip, (Rect{100, 100, 200, 200}));
    EXPECT_FALSE(list.items()[2].clipped);
}

TEST_F(DrawOrder, PreservedAspectFitsTheSpriteInsideItsRect) {
    // Ignores the name and reports 200 x 100 for every sprite.
    world.AddService<SpriteSizes>([](std::string_view) { return std::optional<Vector2>(Vector2{200, 100}); });
    Image& wide = Picture("wide", {0, 0, 100, 100});
    wide.sprite = "Sprites/wide";
    wide.preserveAspect = true;
    list.Build(*events);
    ASSERT_EQ(list.items().size(), 1u);
    // The smaller ratio wins: min(100 / 200, 100 / 100) = 0.5 gives 100 x 50, and the 50 left over
    // in height is split into 25 below and 25 above.
    EXPECT_EQ(list.items()[0].rect, (Rect{0, 25, 100, 50}));
}

}  // namespace
}  // namespace engine
