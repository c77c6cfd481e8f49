// Which graphic a touch hits: the topmost in draw order that takes touches, across overlapping, hidden,
// disabled, pass-through and clipped UI, several graphics on one object, and canvases in sorting order.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

// The hit as "object" or "object#n" (its n-th graphic, from 0) for an object with several; "" for none.
std::string Named(Graphic* hit) {
    // A miss gives an empty string, so it fails as an ordinary mismatch against the expected name
    // instead of dereferencing null.
    if (!hit) return "";
    const GameObject& o = hit->gameObject();
    // These count graphics, not components: an object with two CanvasGroups and one Image ends
    // with count 1 and keeps its plain name, without a suffix.
    int index = 0, count = 0;
    for (auto& c : o.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            // The count before the increment is the zero-based position, so the last of three
            // Images gives "top#2".
            if (g == hit) index = count;
            ++count;
        }
    return count > 1 ? o.name() + "#" + std::to_string(index) : o.name();
}

// Every case adds something to a scene that already has "under" beneath the point. An expected
// "under" therefore means the addition was passed over and the ray went on to the graphic below
// it.
TEST(UiRaycast, TheTopmostGraphicThatTakesTouchesIsHit) {
    struct Case {
        const char* name;
        // Builds over "under" (a box under the point (200, 200)); boxes are placed from their parent's corner.
        std::function<void(testing::UiWorld&)> build;
        const char* hit;
    };
    using W = testing::UiWorld;
    const Rect cover{150, 150, 100, 100};  // around the point
    const Case cases[] = {
        {"later sibling on top", [&](W& ui) { ui.Box("top", cover).AddComponent<Image>(); }, "top"},
        {"child over its parent",
         [&](W& ui) {
             GameObject& parent = ui.Box("parent", cover);
             parent.AddComponent<Image>();
             // The child spans 190 to 210 on both axes, so the point lies inside parent and child
             // alike and draw order has to decide.
             ui.Box(parent, "child", {40, 40, 20, 20}).AddComponent<Image>();  // from the parent's corner
         },
         "child"},
        {"a sibling beside the point is not hit", [&](W& ui) { ui.Box("aside", {400, 400, 50, 50}).AddComponent<Image>(); },
         "under"},
        {"inactive", [&](W& ui) {
             GameObject& top = ui.Box("top", cover);
             top.AddComponent<Image>();
             top.SetActive(false);
         }, "under"},
        {"inactive parent",
         [&](W& ui) {
             // A parent whose corner is at (0, 0) leaves cover at the same screen position as when
             // it hangs directly on the canvas, so only the parent's inactive state differs from
             // the first case.
             GameObject& parent = ui.Box("parent", {0, 0, 1280, 720});
             ui.Box(parent, "top", cover).AddComponent<Image>();
             parent.SetActive(false);
         },
         "under"},
        {"graphic disabled", [&](W& ui) { ui.Box("top", cover).AddComponent<Image>().SetEnabled(false); }, "under"},
        {"not a raycast target", [&](W& ui) { ui.Box("top", cover).AddComponent<Image>().raycastTarget = false; },
         "under"},
        {"group above lets rays through",
         [&](W& ui) {
             GameObject& group = ui.Box("group", {0, 0, 1280, 720});
             // The setting is on the parent while the graphic is on the child, so the raycast has
             // to look at groups further up the hierarchy.
             group.AddComponent<CanvasGroup>().blocksRaycasts = false;
             ui.Box(group, "top", cover).AddComponent<Image>();
         },
         "under"},
        {"a disabled group does not",
         [&](W& ui) {
             GameObject& group = ui.Box("group", {0, 0, 1280, 720});
             CanvasGroup& g = group.AddComponent<CanvasGroup>();
             g.blocksRaycasts = false;
             // Disabling the component cancels its blocksRaycasts = false, so the same layout as
             // the case before now gives "top".
             g.SetEnabled(false);
             ui.Box(group, "top", cover).AddComponent<Image>();
         },
         "top"},
        {"a group after the graphic on its own object still applies",
         [&](W& ui) {
             GameObject& top = ui.Box("top", cover);
             top.AddComponent<Image>();
             // Added after the Image on purpose: the order of components on the object must not
             // decide whether the group applies.
             top.AddComponent<CanvasGroup>().blocksRaycasts = false;
         },
         "under"},
        {"a later group lets through what an earlier one blocks",
         [&](W& ui) {
             GameObject& top = ui.Box("top", cover);
             // This first group keeps its default setting. One enabled group that lets rays
             // through is enough, even when another group on the same object does not.
             top.AddComponent<CanvasGroup>();
             top.AddComponent<CanvasGroup>().blocksRaycasts = false;
             top.AddComponent<Image>();
         },
         "under"},
        {"clipped away by a mask above",
         [&](W& ui) {
             // The mask covers 300 to 500 on both axes. The child runs from 300 - 200 = 100 to
             // 400, so its own rect contains the point but the mask's rect does not.
             GameObject& list = ui.Box("list", {300, 300, 200, 200});
             list.AddComponent<RectMask>();
             ui.Box(list, "top", {-200, -200, 300, 300}).AddComponent<Image>();  // reaches over the point
         },
         "under"},
        {"inside the mask's rect",
         [&](W& ui) {
             // Here the mask covers 100 to 300 and the child 50 to 350, so the point is inside
             // both even though the child sticks out on every side.
             GameObject& list = ui.Box("list", {100, 100, 200, 200});
             list.AddComponent<RectMask>();
             ui.Box(list, "top", {-50, -50, 300, 300}).AddComponent<Image>();
         },
         "top"},
        {"a mask does not clip its own graphic",
         [&](W& ui) {
             GameObject& list = ui.Box("list", cover);
             list.AddComponent<RectMask>();
             list.AddComponent<Image>();
         },
         "list"},
        {"a disabled mask does not clip",
         [&](W& ui) {
             GameObject& list = ui.Box("list", {300, 300, 200, 200});
             // Same geometry as the clipped case, so the changed result comes from the disabled
             // mask alone.
             list.AddComponent<RectMask>().SetEnabled(false);
             ui.Box(list, "top", {-200, -200, 300, 300}).AddComponent<Image>();
         },
         "top"},
        {"only the first mask on an object counts",
         [&](W& ui) {
             GameObject& list = ui.Box("list", {300, 300, 200, 200});
             // The first mask is disabled and the second is enabled. The second is not consulted,
             // otherwise the point, which lies outside 300 to 500, would be clipped and "under"
             // hit.
             list.AddComponent<RectMask>().SetEnabled(false);
             list.AddComponent<RectMask>();
             ui.Box(list, "top", {-200, -200, 300, 300}).AddComponent<Image>();
         },
         "top"},
        {"nested masks clip to both",
         [&](W& ui) {
             GameObject& outer = ui.Box("outer", {100, 100, 150, 150});
             outer.AddComponent<RectMask>();
             // Offsets add up through the parents: inner starts at 100 - 75 = 25 and ends at 325,
             // reaching past outer's 100 to 250. The child then starts at 25 + 165 = 190.
             GameObject& inner = ui.Box(outer, "inner", {-75, -75, 300, 300});
             inner.AddComponent<RectMask>();
             ui.Box(inner, "top", {165, 165, 20, 20}).AddComponent<Image>();  // at 190..210: inside both
         },
         "top"},
        {"the last of several graphics on one object",
         [&](W& ui) {
             GameObject& top = ui.Box("top", cover);
             // The three Images share one rect, so only their order on the object separates them,
             // and the last one added is on top.
             for (int i = 0; i < 3; ++i) top.AddComponent<Image>();
         },
         "top#2"},
        {"many graphics on one object, the last ones not taking touches",
         [&](W& ui) {
             GameObject& top = ui.Box("top", cover);
             // The Images take indices 0 to 6 and the Text index 7. With the Text not a raycast
             // target and Image 6 disabled, the search must step back twice to reach index 5.
             for (int i = 0; i < 7; ++i) top.AddComponent<Image>();
             auto& text = top.AddComponent<Text>();
             text.raycastTarget = false;
             top.GetComponentsInChildren<Image>().back()->SetEnabled(false);
         },
         "top#5"},
        {"many graphics on one object, the last one hit",
         [&](W& ui) {
             GameObject& top = ui.Box("top", cover);
             for (int i = 0; i < 6; ++i) top.AddComponent<Image>();
             // The six Images take indices 0 to 5, so the Text is number 6: different graphic
             // types share one order.
             top.AddComponent<Text>();
         },
         "top#6"},
        {"a graphic on an object without a rect transform is not hit",
         [&](W& ui) {
             // Created directly through the world rather than with Box, which leaves the object
             // without a rect to test the point against.
             GameObject& plain = ui.world.CreateObject("plain", &ui.canvas->gameObject());
             plain.AddComponent<Image>();
         },
         "under"},
        {"but its children are laid out in its parent's frame",
         [&](W& ui) {
             GameObject& plain = ui.world.CreateObject("plain", &ui.canvas->gameObject());
             // The rectless object adds no offset, so cover still lands on 150 to 250 as if the
             // box hung on the canvas itself.
             ui.Box(plain, "top", cover).AddComponent<Image>();
         },
         "top"},
        {"a canvas sorted above",
         [&](W& ui) {
             // Order 1 places this canvas over the one holding "under", and -1 in the next case
             // places it beneath, although both are created after it.
             Canvas& above = ui.MakeCanvas("above", 1);
             ui.Box(above.gameObject(), "top", cover).AddComponent<Image>();
         },
         "top"},
        {"a canvas sorted below",
         [&](W& ui) {
             Canvas& below = ui.MakeCanvas("below", -1);
             ui.Box(below.gameObject(), "top", cover).AddComponent<Image>();
         },
         "under"},
        {"a canvas inside the canvas is part of it, in hierarchy order",
         [&](W& ui) {
             GameObject& inner = ui.Box("inner", {0, 0, 1280, 720});
             // If the nested canvas were sorted by its own -5 it would fall below "under". The
             // expected "top" shows that its place in the hierarchy decides instead.
             inner.AddComponent<Canvas>().sortingOrder = -5;
             ui.Box(inner, "top", cover).AddComponent<Image>();
         },
         "top"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps objects and canvases of one case from covering the point
        // in the next.
        testing::UiWorld ui;
        // Built before the case's own objects so that later siblings draw over it. It spans 100 to
        // 400 on both axes and so contains the point.
        ui.Box("under", {100, 100, 300, 300}).AddComponent<Image>();
        c.build(ui);
        ui.world.Step();
        // A failed expectation does not end the loop, so one run reports every failing case by its
        // name.
        EXPECT_EQ(Named(ui.events->Raycast({200, 200})), c.hit) << c.name;
    }
}

}  // namespace
}  // namespace engine
