/*
 * Checks vertical layout groups, content fitting and scrolling. Column stacks rows in a fixed
 * panel and compares their screen rects after a forced rebuild, or after plain frames to show that
 * layout also runs by itself. List combines the same layout with a masked viewport and a scroll
 * rect, then drags and taps its rows. Screen y grows upward, so rows further down have smaller y
 * values and scrolling down the list raises the content.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

class Column : public ::testing::Test, protected testing::UiWorld {
protected:
    GameObject& panel = Box("panel", {100, 100, 400, 500});  // top edge at y = 600
    // Has to be declared after panel, since its initialiser adds the group to that object.
    VerticalLayoutGroup& group = panel.AddComponent<VerticalLayoutGroup>();

    // Rows start 120 wide and centred, so a test can tell whether the group moved or resized them.
    RectTransform& Row(float height, GameObject* parent = nullptr) {
        GameObject& o = Element(parent ? *parent : panel, "row", {0.5f, 0.5f}, {0, 0}, {120, height});
        o.AddComponent<Image>();
        return *o.GetComponent<RectTransform>();
    }
};

TEST_F(Column, RowsStackFromTheTopWithPaddingAndSpacing) {
    // The order is left, right, top, bottom: 10 at the left, 20 at the right and 30 at the top.
    group.padding = {10, 20, 30, 0};
    group.spacing = 5;
    // A braced list is evaluated from left to right, so the rows become children in the order
    // written.
    std::vector<RectTransform*> rows = {&Row(50), &Row(30), &Row(40)};
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel.GetComponent<RectTransform>());
    // 570, 515 and 480: each top is the previous one less that row's height and the spacing.
    const float tops[] = {600 - 30, 600 - 30 - 50 - 5, 600 - 30 - 50 - 5 - 30 - 5};
    const float heights[] = {50, 30, 40};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Rect r = rows[i]->screenRect();
        EXPECT_FLOAT_EQ(r.yMax(), tops[i]) << i;
        EXPECT_FLOAT_EQ(r.height, heights[i]) << i;
        EXPECT_FLOAT_EQ(r.x, 110) << i;          // left padding
        EXPECT_FLOAT_EQ(r.width, 400 - 30) << i;  // controlled and expanded to the padded width
    }
    // Axis 1 is vertical. The top padding, three heights and two gaps add up to 160; there is no
    // gap after the last row.
    EXPECT_FLOAT_EQ(group.needs(1).preferred, 30 + 50 + 5 + 30 + 5 + 40);
}

TEST_F(Column, AlignmentPlacesRowsThatKeepTheirSize) {
    // With both width options off, the group only positions the rows and they stay 120 wide.
    group.childControlWidth = false;
    group.childForceExpandWidth = false;
    group.childAlignment = TextAnchor::MiddleCenter;
    RectTransform& a = Row(100);
    RectTransform& b = Row(100);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel.GetComponent<RectTransform>());
    // 200 of 500 used: 150 spare above, and centred across.
    EXPECT_FLOAT_EQ(a.screenRect().yMax(), 600 - 150);
    // b's bottom is 150 above the panel's bottom edge, the same space as above a.
    EXPECT_FLOAT_EQ(b.screenRect().y, 100 + 150);
    EXPECT_FLOAT_EQ(a.screenRect().x, 100 + (400 - 120) / 2.0f);
    EXPECT_FLOAT_EQ(a.screenRect().width, 120);
}

TEST_F(Column, ControlledHeightsShareTheRoomOrFollowTheirLayoutElements) {
    group.childControlHeight = true;
    group.childForceExpandHeight = true;
    RectTransform& a = Row(10);
    RectTransform& b = Row(10);
    LayoutElement& fixed = b.gameObject().AddComponent<LayoutElement>();
    fixed.preferredHeight = 100;
    fixed.flexibleHeight = 0;  // the force expand still gives it a share
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel.GetComponent<RectTransform>());
    // Preferred 10 + 100, spare 390 shared by flexible weights 1 and 1.
    EXPECT_FLOAT_EQ(a.screenRect().height, 10 + 195);
    EXPECT_FLOAT_EQ(b.screenRect().height, 100 + 195);
    // 205 + 295 = 500, so the two rows fill the panel exactly and b ends on its bottom edge.
    EXPECT_FLOAT_EQ(b.screenRect().y, 100);
}

TEST_F(Column, IgnoredHiddenAndDestroyedRowsTakeNoPlace) {
    RectTransform& first = Row(50);
    Row(50).gameObject().SetActive(false);
    Row(50).gameObject().AddComponent<LayoutElement>().ignoreLayout = true;
    RectTransform& doomed = Row(50);
    RectTransform& last = Row(50);
    world.Destroy(doomed.gameObject());  // still a child until the frame ends
    // No frame runs before this, so the destroyed row is still attached and the group itself has
    // to leave it out.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*panel.GetComponent<RectTransform>());
    EXPECT_FLOAT_EQ(first.screenRect().yMax(), 600);
    // Directly below the first row: 600 - 50, with none of the three rows between them leaving a
    // gap.
    EXPECT_FLOAT_EQ(last.screenRect().yMax(), 550);
}

TEST_F(Column, ContentSizeFitterGrowsWithNestedRows) {
    ContentSizeFitter& fit = panel.AddComponent<ContentSizeFitter>();
    fit.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& panelRect = *panel.GetComponent<RectTransform>();
    // The pivot is the point that stays put when the size changes, so with it at the top the extra
    // height goes down.
    panelRect.pivot = {0, 1};  // grows downward from its top
    panelRect.anchoredPosition = {100, 600};
    group.spacing = 10;
    Row(40);
    GameObject& section = Row(0).gameObject();  // a row that is itself a fitted column of two rows
    section.AddComponent<VerticalLayoutGroup>();
    section.AddComponent<ContentSizeFitter>();
    Row(25, &section);
    RectTransform& inner = Row(35, &section);
    // Only the outer panel is named. The section must get its 25 + 35 = 60 first, or the panel
    // would add up a stale height.
    LayoutRebuilder::ForceRebuildLayoutImmediate(panelRect);
    EXPECT_FLOAT_EQ(section.GetComponent<RectTransform>()->size().y, 60);
    EXPECT_FLOAT_EQ(panelRect.size().y, 40 + 10 + 60);
    EXPECT_FLOAT_EQ(panelRect.screenRect().yMax(), 600);
    // inner is the last row of the last section, so its bottom is the bottom of the whole panel,
    // 110 below the top.
    EXPECT_FLOAT_EQ(inner.screenRect().y, 600 - 110);
}

TEST_F(Column, RebuildsItselfAfterAFrameWhenRowsChange) {
    RectTransform& a = Row(50);
    world.Step();
    EXPECT_FLOAT_EQ(a.screenRect().yMax(), 600);
    RectTransform& b = Row(70);
    // The second frame must notice both a new row and a changed size: b moves up to 600 - 20 =
    // 580.
    a.sizeDelta.y = 20;
    world.Step();
    EXPECT_FLOAT_EQ(b.screenRect().yMax(), 580);
    world.Destroy(a.gameObject());
    // Two frames, because the destroyed row leaves its parent only at the end of the first one.
    world.Step(2);
    EXPECT_FLOAT_EQ(b.screenRect().yMax(), 600);
}

// A list of ten 50-unit rows in a 200-unit viewport: 300 units hidden.
class List : public ::testing::Test, protected testing::UiWorld {
protected:
    // The members below build on each other: scroll and contentObject need view, and content needs
    // contentObject.
    GameObject& view = Box("view", {100, 100, 400, 200});  // top at 300
    ScrollRect& scroll = view.AddComponent<ScrollRect>();
    GameObject& contentObject = world.CreateObject("content", &view);
    RectTransform& content = RectTransform::Of(contentObject);
    std::vector<Button*> rows;
    // Written with an explicit constructor call, as braces around 10 and 0 would make a vector of
    // two elements.
    std::vector<int> clicks = std::vector<int>(10, 0);

    // The content hangs from the top edge of the viewport and is as wide as it. With anchor and
    // pivot both at the top, anchoredPosition.y is the distance scrolled: 0 at the top, 500 - 200
    // = 300 at the bottom.
    List() {
        view.AddComponent<Image>();
        view.AddComponent<RectMask>();
        content.anchorMin = {0, 1};
        content.anchorMax = {1, 1};
        content.pivot = {0.5f, 1};
        content.sizeDelta = {0, 0};
        contentObject.AddComponent<VerticalLayoutGroup>();
        contentObject.AddComponent<ContentSizeFitter>();
        scroll.content = &content;
        for (int i = 0; i < 10; ++i) {
            GameObject& row = Element(contentObject, "row", {0.5f, 0.5f}, {}, {100, 50});
            row.AddComponent<Image>();
            Button& b = row.AddComponent<Button>();
            // i is captured by value, so each handler keeps its own row number after the loop has
            // moved on.
            b.onClick.Subscribe([this, i] { ++clicks[static_cast<std::size_t>(i)]; });
            rows.push_back(&b);
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(content);
        world.Step();
    }

    // Moves in equal steps, so the scroll rect sees a path and not one jump. A dy of 1000 takes
    // the finger far past the end of the list.
    void Drag(Vector2 from, float dy, int steps = 5) {
        Press(from);
        for (int i = 1; i <= steps; ++i) MoveTo({from.x, from.y + dy * static_cast<float>(i) / steps});
        Release({from.x, from.y + dy});
    }
};

TEST_F(List, LayoutFillsTheContentFromTheTop) {
    EXPECT_FLOAT_EQ(content.size().y, 500);
    EXPECT_FLOAT_EQ(rows[0]->GetComponent<RectTransform>()->screenRect().yMax(), 300);
    // Row 3 ends at 300 - 4 * 50 = 100, the viewport's bottom edge, so it is the last row in view.
    EXPECT_FLOAT_EQ(rows[3]->GetComponent<RectTransform>()->screenRect().y, 100);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
}

TEST_F(List, DraggingScrollsAndStopsAtBothEnds) {
    // Without inertia the content stays where the finger left it, and the positions can be
    // compared exactly.
    scroll.inertia = false;
    Press({200, 150});
    MoveTo({200, 170});  // past the threshold: the drag starts here
    EXPECT_NEAR(content.anchoredPosition.y, 0, 1e-3);
    MoveTo({200, 220});
    MoveTo({200, 270});
    Release({200, 270});
    EXPECT_NEAR(content.anchoredPosition.y, 100, 1e-3);  // follows the finger from there
    // 1 means the top and 0 the bottom, so 100 of the 300 hidden units scrolled gives about 0.667.
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1 - 100 / 300.0f, 1e-4);
    Drag({200, 110}, 1000);
    EXPECT_NEAR(content.anchoredPosition.y, 300, 1e-3);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-4);
    EXPECT_NEAR(rows[9]->GetComponent<RectTransform>()->screenRect().y, 100, 1e-3);  // last row at the bottom
    Drag({200, 290}, -1000);
    EXPECT_NEAR(content.anchoredPosition.y, 0, 1e-3);
}

TEST_F(List, NormalizedPositionMovesTheContent) {
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content.anchoredPosition.y, 300, 1e-3);
    scroll.SetVerticalNormalizedPosition(0.5f);
    // (1 - 0.5) * 300 = 150.
    EXPECT_NEAR(content.anchoredPosition.y, 150, 1e-3);
    content.anchoredPosition.y = 2000;  // set out of range by code: pulled back in
    world.Step();
    EXPECT_NEAR(content.anchoredPosition.y, 300, 1e-3);
}

TEST_F(List, ALetGoListGlidesSlowsAndStopsInside) {
    Press({200, 120});
    for (int i = 1; i <= 3; ++i) MoveTo({200, 120 + 10.0f * i});  // 600 units a second
    Release({200, 150});
    // Taken after the release, so the differences below measure only the glide and not the drag.
    const float atRelease = content.anchoredPosition.y;
    world.Step();
    const float first = content.anchoredPosition.y - atRelease;
    EXPECT_GT(first, 0);
    world.Step();
    // The left side is the distance covered in the second frame alone.
    EXPECT_LT(content.anchoredPosition.y - atRelease - first, first);  // slower
    // Plenty of frames for the glide to die out, so the velocity can be compared with exactly 0.
    world.Step(600);
    EXPECT_EQ(scroll.velocity, 0);
    EXPECT_GE(content.anchoredPosition.y, 0);
    EXPECT_LE(content.anchoredPosition.y, 300 + 1e-3);
    world.time().timeScale = 0;  // a paused game still scrolls its lists
    Drag({200, 150}, -40);
    EXPECT_LT(content.anchoredPosition.y, 300);
}

TEST_F(List, ADragCancelsTheTapOnARowButASmallWobbleDoesNot) {
    Drag({200, 280}, -60);  // starts on row 0, scrolls (at the top, so it stays clamped)
    Drag({200, 130}, 60);   // starts on row 3
    // The first drag could not move the content at all, yet it still has to cancel the click.
    EXPECT_EQ(clicks, std::vector<int>(10, 0));
    const float scrolled = content.anchoredPosition.y;
    EXPECT_GT(scrolled, 0);
    // Lets the glide come to rest, so the row does not move between measuring it and tapping it.
    world.Step(300);
    // Somewhere in the middle of the list now: tap the middle of a visible row, with a wobble under the threshold.
    const Rect visible = rows[5]->GetComponent<RectTransform>()->screenRect();
    // Row 5 has to be wholly inside the viewport, or the tap below could hit a clipped part. The
    // ASSERTs end the test if the glide came to rest anywhere else.
    ASSERT_GT(visible.y, 100);
    ASSERT_LT(visible.yMax(), 300);
    const Vector2 middle{visible.x + visible.width / 2, visible.y + visible.height / 2};
    Press(middle);
    // Four across and three up is a distance of 5 from the press.
    MoveTo({middle.x + 4, middle.y + 3});
    Release({middle.x + 4, middle.y + 3});
    std::vector<int> expected(10, 0);
    expected[5] = 1;
    EXPECT_EQ(clicks, expected);
}

// The mask has to limit hits as well as drawing. Row 4 spans y 50 to 100, wholly below the
// viewport's edge at 100, and the tap at 75 goes through its middle.
TEST_F(List, RowsScrolledOutOfTheViewportCannotBeTapped) {
    int below = 0;
    Canvas& behind = MakeCanvas("behind", -1);  // drawn under the list
    GameObject& under = Box(behind.gameObject(), "under", {100, 0, 400, 100});
    under.AddComponent<Image>();
    under.AddComponent<Button>().onClick.Subscribe([&] { ++below; });
    world.Step();
    // Row 4 lies under the viewport's bottom edge, clipped away; the tap reaches the button there.
    Tap({200, 75});
    EXPECT_EQ(clicks[4], 0);
    EXPECT_EQ(below, 1);
}

}  // namespace
}  // namespace engine
