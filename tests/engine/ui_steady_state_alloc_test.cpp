// A built screen costs no heap allocation per frame: routing touches, scrolling, layout checks and the
// draw list all reuse their storage. Uses the allocation count of this test binary.
#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

TEST(UiSteadyState, FramesOfABuiltScreenAllocateNothing) {
    testing::UiWorld ui;
    int clicks = 0;
    for (int i = 0; i < 4; ++i) {
        GameObject& b = ui.Box("button", {50.0f + 150 * i, 600, 120, 60});
        b.AddComponent<Image>().sprite = "Sprites/Button";
        b.AddComponent<Button>().onClick.Subscribe([&] { ++clicks; });
        ui.Box(b, "label", {0, 0, 120, 60}).AddComponent<Text>().text = "Button";
    }
    GameObject& view = ui.Box("view", {100, 100, 400, 300});
    view.AddComponent<Image>();
    view.AddComponent<RectMask>();
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = ui.world.CreateObject("content", &view);
    RectTransform& contentRect = RectTransform::Of(content);
    contentRect.anchorMin = {0, 1};
    contentRect.anchorMax = {1, 1};
    contentRect.pivot = {0.5f, 1};
    content.AddComponent<VerticalLayoutGroup>().spacing = 4;
    content.AddComponent<ContentSizeFitter>();
    scroll.content = &contentRect;
    for (int i = 0; i < 30; ++i) {
        GameObject& row = ui.Element(content, "row", {0.5f, 0.5f}, {}, {100, 40});
        row.AddComponent<Image>();
        row.AddComponent<Button>();
        ui.Box(row, "name", {0, 0, 100, 40}).AddComponent<Text>().text = "Player";
    }
    GameObject& fieldObject = ui.Box("field", {700, 100, 300, 50});
    fieldObject.AddComponent<Image>();
    fieldObject.AddComponent<InputField>();

    UiDrawList list;
    auto frame = [&](int i) {
        // A tap on a button, a drag through the list, and quiet frames, over and over.
        switch (i % 40) {
        case 0: ui.input->BeginTouch(0, {100, 620}); break;
        case 1: ui.input->EndTouch(0, {100, 620}); break;
        case 10: ui.input->BeginTouch(1, {200, 150}); break;
        case 11: case 12: case 13: ui.input->MoveTouch(1, {200, 150.0f + 30 * (i % 40 - 10)}); break;
        case 14: ui.input->EndTouch(1, {200, 240}); break;
        case 30: ui.input->BeginTouch(2, {200, 380}); break;
        case 31: case 32: case 33: ui.input->MoveTouch(2, {200, 380.0f - 40 * (i % 40 - 30)}); break;
        case 34: ui.input->EndTouch(2, {200, 260}); break;
        default: break;
        }
        ui.world.Step();
        list.Build(*ui.events);
    };
    for (int i = 0; i < 120; ++i) frame(i);  // everything built and warmed up

    const long long counterCheck = heap::Allocations();
    volatile char sink = std::string(64, 'x')[10];  // the counter is live in this binary
    (void)sink;
    ASSERT_GT(heap::Allocations(), counterCheck);

    const long long before = heap::Allocations();
    for (int i = 120; i < 520; ++i) frame(i);
    EXPECT_EQ(heap::Allocations() - before, 0);
    EXPECT_GT(clicks, 0);
    EXPECT_GT(list.items().size(), 10u);
}

}  // namespace
}  // namespace engine
