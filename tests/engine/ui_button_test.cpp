/*
 * Checks how finger input turns into button clicks: which button a finger hits, when a press
 * becomes a click and what cancels it. MakeButton puts an image, a button and a counting click
 * handler on a box, and the tests move fingers over it with Press, MoveTo, Release and Tap. They
 * then read the counters, the pressed state or the tint in a draw list. The table test builds a
 * separate world for each row, so one row's change cannot carry over into the next.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

class ButtonClicks : public ::testing::Test, protected testing::UiWorld {
protected:
    struct Clickable {
        GameObject* object;
        Button* button;
        Image* image;
        int clicks = 0;
    };

    // Both the click handler and the caller keep a reference to the new element, so it has to stay
    // at its address while later buttons are added.
    Clickable& MakeButton(GameObject& parent, const char* name, Rect r) {
        auto& c = buttons_.emplace_back();
        c.object = &Box(parent, name, r);
        c.image = &c.object->AddComponent<Image>();
        c.button = &c.object->AddComponent<Button>();
        // Capturing c by reference binds to the element in buttons_, not to the local name, so the
        // handler stays valid after this method returns.
        c.button->onClick.Subscribe([&c] { ++c.clicks; });
        return c;
    }
    Clickable& MakeButton(const char* name, Rect r) { return MakeButton(canvas->gameObject(), name, r); }

    // A deque keeps references to its elements valid across emplace_back. A vector could move them
    // and leave the handlers counting into freed memory.
    std::deque<Clickable> buttons_;
};

TEST_F(ButtonClicks, PressAndReleaseOnTheSameButtonClicksOnce) {
    Clickable& ok = MakeButton("ok", {100, 100, 200, 80});
    world.Step();
    Press({150, 120});
    EXPECT_TRUE(ok.button->isPressed());
    EXPECT_EQ(ok.clicks, 0);  // not on press
    Release({160, 130});
    EXPECT_EQ(ok.clicks, 1);
    EXPECT_FALSE(ok.button->isPressed());
    world.Step(3);
    EXPECT_EQ(ok.clicks, 1);
}

TEST_F(ButtonClicks, ReleasingElsewhereDoesNotClick) {
    Clickable& a = MakeButton("a", {100, 100, 200, 80});
    Clickable& b = MakeButton("b", {400, 100, 200, 80});
    world.Step();
    Press({150, 120});
    // b spans x 400 to 600, so the finger ends on a live button that never got the press.
    MoveTo({450, 120});
    EXPECT_FALSE(a.button->isPressed());  // the finger left it
    Release({450, 120});
    EXPECT_EQ(a.clicks, 0);
    EXPECT_EQ(b.clicks, 0);  // it was not pressed on b

    // Sliding off and back on before lifting still clicks.
    Press({150, 120});
    MoveTo({700, 500});
    MoveTo({160, 125});
    EXPECT_TRUE(a.button->isPressed());
    Release({160, 125});
    EXPECT_EQ(a.clicks, 1);
}

// (200, 200) lies in both under and over, (120, 120) only in under, and (600, 200) in the two
// buttons that share one rect on different canvases.
TEST_F(ButtonClicks, TheTopmostButtonTakesTheTap) {
    Clickable& under = MakeButton("under", {100, 100, 200, 200});
    Clickable& over = MakeButton("over", {150, 150, 200, 200});  // a later sibling draws on top
    Canvas& popup = MakeCanvas("Popup", 5);
    Clickable& onPopup = MakeButton(popup.gameObject(), "popup", {500, 100, 200, 200});
    Clickable& belowPopup = MakeButton("below popup", {500, 100, 200, 200});  // later, but on a lower canvas
    world.Step();

    Tap({200, 200});
    EXPECT_EQ(over.clicks, 1);
    EXPECT_EQ(under.clicks, 0);
    Tap({120, 120});
    EXPECT_EQ(under.clicks, 1);
    Tap({600, 200});
    EXPECT_EQ(onPopup.clicks, 1);
    EXPECT_EQ(belowPopup.clicks, 0);
    // Going from 5 to -1 puts the popup below the fixture's canvas, so the same point now reaches
    // the other button.
    popup.sortingOrder = -1;
    Tap({600, 200});
    EXPECT_EQ(belowPopup.clicks, 1);
}

TEST_F(ButtonClicks, WhatTheRayIgnoresAndWhatItStopsAt) {
    struct Case {
        const char* name;
        void (*cover)(ButtonClicks::Clickable& top, GameObject& group);
        // When both flags are false, top takes the tap without clicking.
        bool underClicks;  // the tap reaches the button beneath
        bool topClicks;
    };
    const Case cases[] = {
        {"plain", [](Clickable&, GameObject&) {}, false, true},
        {"inactive", [](Clickable& top, GameObject&) { top.object->SetActive(false); }, true, false},
        {"inactive parent", [](Clickable&, GameObject& group) { group.SetActive(false); }, true, false},
        {"graphic disabled", [](Clickable& top, GameObject&) { top.image->SetEnabled(false); }, true, false},
        {"not a raycast target", [](Clickable& top, GameObject&) { top.image->raycastTarget = false; }, true, false},
        // A control that does not react still takes the hit: nothing beneath clicks by accident.
        {"not interactable", [](Clickable& top, GameObject&) { top.button->interactable = false; }, false, false},
        {"button component disabled", [](Clickable& top, GameObject&) { top.button->SetEnabled(false); }, false, false},
        {"group not interactable",
         [](Clickable&, GameObject& group) { group.AddComponent<CanvasGroup>().interactable = false; }, false, false},
        {"group lets rays through",
         [](Clickable&, GameObject& group) { group.AddComponent<CanvasGroup>().blocksRaycasts = false; }, true, false},
        {"transparent group still blocks", [](Clickable&, GameObject& group) { group.AddComponent<CanvasGroup>().alpha = 0; },
         false, true},
    };
    for (const Case& c : cases) {
        // Everything below must go through ui: a bare world, Box or Tap would act on the fixture's
        // own world instead.
        testing::UiWorld ui;
        int underClicks = 0, topClicks = 0;
        GameObject& under = ui.Box("under", {100, 100, 300, 300});
        under.AddComponent<Image>();
        under.AddComponent<Button>().onClick.Subscribe([&] { ++underClicks; });
        GameObject& group = ui.Box("group", {0, 0, 1280, 720});
        // Filled in by hand, because MakeButton would create the button in the fixture's world.
        Clickable top;
        top.object = &ui.Box(group, "top", {-1, -1, 1282, 722});  // inside the group, over the whole screen
        top.image = &top.object->AddComponent<Image>();
        top.button = &top.object->AddComponent<Button>();
        top.button->onClick.Subscribe([&] { ++topClicks; });
        // Applied before the frame and the tap, so both see the changed state.
        c.cover(top, group);
        ui.world.Step();
        ui.Tap({200, 200});
        EXPECT_EQ(underClicks, c.underClicks ? 1 : 0) << c.name;
        EXPECT_EQ(topClicks, c.topClicks ? 1 : 0) << c.name;
    }
}

TEST_F(ButtonClicks, OnlyTheFirstFingerPressesButtons) {
    Clickable& a = MakeButton("a", {100, 100, 100, 100});
    Clickable& b = MakeButton("b", {800, 100, 100, 100});
    world.Step();
    Press({900 - 50, 150}, 1);  // first finger, on b
    Press({150, 150}, 2);       // second finger, on a: ignored
    // Finger 1 is still down on b here, so a full press and release by finger 2 counts for
    // nothing.
    Release({150, 150}, 2);
    EXPECT_EQ(a.clicks, 0);
    Release({850, 150}, 1);
    EXPECT_EQ(b.clicks, 1);
}

TEST_F(ButtonClicks, PressedTintShowsInTheDrawList) {
    Clickable& ok = MakeButton("ok", {100, 100, 200, 80});
    // With green at 0.5, a tint that multiplies the image colour can be told from one that
    // replaces it.
    ok.image->color = Color{1, 0.5f, 1, 1};
    world.Step();
    UiDrawList list;
    Press({150, 120});
    list.Build(*events);
    // An ASSERT leaves the test at once, which keeps the lines below from indexing an empty list.
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_FLOAT_EQ(list.items()[0].color.g, 0.5f * ok.button->pressedColor.g);
    Release({150, 120});
    list.Build(*events);
    EXPECT_FLOAT_EQ(list.items()[0].color.g, 0.5f);
    ok.button->interactable = false;
    list.Build(*events);
    // The image's own alpha is 1, so the product is just disabledColor.a. Build picks up the
    // change with no world.Step() in between.
    EXPECT_FLOAT_EQ(list.items()[0].color.a, ok.button->disabledColor.a);
}

TEST_F(ButtonClicks, IsPointerOverUiFollowsTheFinger) {
    MakeButton("ok", {100, 100, 200, 80});
    world.Step();
    EXPECT_FALSE(events->IsPointerOverUi(0));  // no such finger
    Press({150, 120});
    EXPECT_TRUE(events->IsPointerOverUi(0));
    MoveTo({900, 500});
    EXPECT_FALSE(events->IsPointerOverUi(0));
    // The overload that takes a point does not depend on the finger, which is still at (900, 500),
    // outside the button.
    EXPECT_TRUE(events->IsPointerOverUi(Vector2{110, 110}));
}

TEST_F(ButtonClicks, AButtonHiddenByItsOwnClickIsNotClickedAgain) {
    Clickable& close = MakeButton("close", {100, 100, 200, 80});
    // A second handler beside the counting one, so the first tap both counts and hides the button.
    close.button->onClick.Subscribe([&] { close.object->SetActive(false); });
    world.Step();
    Tap({150, 120});
    Tap({150, 120});
    EXPECT_EQ(close.clicks, 1);
}

TEST_F(ButtonClicks, ADestroyedButtonWhilePressedIsForgotten) {
    Clickable& ok = MakeButton("ok", {100, 100, 200, 80});
    world.Step();
    Press({150, 120});
    world.Destroy(*ok.object);
    // The destruction is complete after this frame. From here on ok.object and ok.button dangle
    // and must not be read.
    world.Step();
    Release({150, 120});  // must not touch the freed button
    // Getting this far without a crash is the whole check.
    SUCCEED();
}

}  // namespace
}  // namespace engine
