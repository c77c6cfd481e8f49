/*
 * Checks how key presses become touches on the screen while still arriving as keys. A test sends
 * key events to the mapper, which passes them to Input, and world.Step turns what is waiting into
 * the state of one frame, which the test then reads. Events therefore have to be sent before the
 * step that should show them, and a released finger needs one more step to disappear. The last
 * test adds a UI with a text field, where keys must make no touches while the field has the focus.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_touch_mapper.h"
#include "engine/input/screen.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "tests/engine/ui_test_world.h"

namespace engine {
namespace {

// The member order matters: the screen and input live in the world, and the mapper takes
// references to both.
class KeyMapping : public ::testing::Test {
protected:
    World world;
    Screen& screen = world.AddService<Screen>();
    Input& input = world.AddService<Input>();
    KeyTouchMapper mapper{input, screen};

    void SetUp() override {
        // Round numbers for the limits below: the middle is x = 500, and 0.75 of the height is y =
        // 450.
        screen.width = 1000;
        screen.height = 600;
    }
};

TEST_F(KeyMapping, JumpKeysTapTheLeftHalf) {
    for (Key key : {Key::Up, Key::Space, Key::W}) {
        mapper.KeyDown(key);
        world.Step();
        ASSERT_EQ(input.touchCount(), 1) << KeyName(key);
        const Touch& t = input.GetTouch(0);
        EXPECT_EQ(t.phase, TouchPhase::Began);
        EXPECT_LT(t.position.x, screen.width / 2);
        EXPECT_LE(t.position.y, 0.75f * screen.height);
        EXPECT_TRUE(input.GetKeyDown(key));
        mapper.KeyUp(key);
        world.Step();
        EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
        // The Ended touch stays for its own frame; this step removes it, so the next key again
        // starts from no touches.
        world.Step();
        EXPECT_EQ(input.touchCount(), 0);
    }
}

TEST_F(KeyMapping, AQuickDoubleTapGivesTwoTaps) {
    mapper.KeyDown(Key::Space);
    mapper.KeyUp(Key::Space);
    mapper.KeyDown(Key::Space);
    mapper.KeyUp(Key::Space);
    int began = 0;
    // Two taps need a Began and an Ended each, four frames if they are shown one after another;
    // six leave room for that.
    for (int f = 0; f < 6; ++f) {
        world.Step();
        for (int i = 0; i < input.touchCount(); ++i) began += input.GetTouch(i).phase == TouchPhase::Began;
    }
    EXPECT_EQ(began, 2);
}

TEST_F(KeyMapping, SlideKeysHoldAFingerOnTheRightUntilTheLastIsReleased) {
    mapper.KeyDown(Key::Down);
    world.Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_GE(input.GetTouch(0).position.x, screen.width / 2);
    EXPECT_LE(input.GetTouch(0).position.y, 0.8f * screen.height);
    // Neither a second slide key nor an auto-repeat may put down another finger or restart the one
    // that is held.
    mapper.KeyDown(Key::S);
    mapper.KeyDown(Key::Down, true);  // auto-repeat
    world.Step(10);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    mapper.KeyUp(Key::Down);
    world.Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);  // S still holds it
    mapper.KeyUp(Key::S);
    world.Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(KeyMapping, PauseKeysTapThePauseCorner) {
    for (Key key : {Key::P, Key::Escape}) {
        mapper.KeyDown(key);
        world.Step();
        ASSERT_EQ(input.touchCount(), 1);
        const Touch& t = input.GetTouch(0);
        // x above 850 and y above 450, a region the jump and slide positions do not reach because
        // they keep to other limits.
        EXPECT_GT(t.position.x, 0.85f * screen.width);
        EXPECT_GT(t.position.y, 0.75f * screen.height);
        EXPECT_LE(t.position.x, screen.width);
        EXPECT_LE(t.position.y, screen.height);
        mapper.KeyUp(key);
        world.Step(2);
    }
}

TEST_F(KeyMapping, OtherKeysStayKeys) {
    mapper.KeyDown(Key::Z);
    world.Step();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(input.GetKeyDown(Key::Z));
}

TEST_F(KeyMapping, ASlideHeldWhileTappingKeepsTheSlideFingerAsTouchZero) {
    mapper.KeyDown(Key::S);
    // The slide gets a frame of its own first, which makes its finger the older one and so touch
    // 0.
    world.Step();
    mapper.KeyDown(Key::Space);
    world.Step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, mapper.holdFinger());
    EXPECT_EQ(input.GetTouch(1).fingerId, mapper.tapFinger());
}

TEST(KeyMappingWhileTyping, KeysStayKeysWhileAFieldIsEdited) {
    testing::UiWorld ui;
    GameObject& o = ui.Box("field", {100, 300, 400, 60});
    o.AddComponent<Image>();
    InputField& field = o.AddComponent<InputField>();
    KeyTouchMapper mapper(*ui.input, *ui.screen, ui.events);
    ui.world.Step();
    // A point inside the box, which spans x 100 to 500 and y 300 to 360, so the tap gives the
    // field the focus.
    ui.Tap({150, 320});
    ASSERT_TRUE(field.isFocused());
    for (Key key : {Key::W, Key::S, Key::Space, Key::P}) {
        mapper.KeyDown(key);
        // The typed text is sent separately from the key events. The key's name serves as its
        // text, except for the space key, whose name is a word.
        ui.input->TypeText(std::string(KeyName(key) == "space" ? " " : KeyName(key)));
        mapper.KeyUp(key);
        ui.world.Step(2);
        EXPECT_EQ(ui.input->touchCount(), 0) << KeyName(key);
    }
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(field.text(), "ws p");
    // Return ends the editing, and the step must run before the next key so that Space becomes a
    // touch again.
    mapper.KeyDown(Key::Return);
    ui.world.Step();
    EXPECT_FALSE(field.isFocused());
    mapper.KeyDown(Key::Space);  // playing again
    ui.world.Step();
    EXPECT_EQ(ui.input->touchCount(), 1);
}

}  // namespace
}  // namespace engine
