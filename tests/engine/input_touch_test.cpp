/*
 * Checks how raw touch, key and text events turn into the state a game reads frame by frame.
 * Events wait until world.Step, which then shows at most one change of phase per finger and keeps
 * further ones for later frames. Moves within a frame are merged, and an ended or canceled touch
 * stays visible for one frame before it is removed. Keys and typed text follow the same rhythm, so
 * each test sends events, steps and then reads.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace engine {
namespace {

class InputFrames : public ::testing::Test {
protected:
    World world;
    Input& input = world.AddService<Input>();

    void Frame() { world.Step(); }
    // A missing finger is reported as a failure, and Canceled is returned in its place so that the
    // test goes on without reading through a null pointer.
    TouchPhase PhaseOf(int finger) const {
        const Touch* t = input.FindTouch(finger);
        EXPECT_NE(t, nullptr) << "finger " << finger << " is not down";
        return t ? t->phase : TouchPhase::Canceled;
    }
};

TEST_F(InputFrames, TouchGoesThroughItsPhasesAndIsGoneTheFrameAfterItEnds) {
    input.BeginTouch(3, {10, 20});
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{10, 20}));

    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Stationary);

    input.MoveTouch(3, {15, 20});
    input.MoveTouch(3, {18, 26});
    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{18, 26}));
    // Both moves count as one, measured from the last frame's position: (18, 26) - (10, 20) = (8,
    // 6).
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{8, 6}));

    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{0, 0}));

    input.EndTouch(3, {20, 26});
    Frame();
    EXPECT_EQ(PhaseOf(3), TouchPhase::Ended);
    // Lifting the finger can move it as well: from x = 18 to 20 gives a delta of 2.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{2, 0}));

    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFrames, PressAndReleaseWithinOneFrameShowBeganThenEnded) {
    input.BeginTouch(0, {5, 5});
    input.MoveTouch(0, {7, 5});
    input.EndTouch(0, {9, 5});
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    // The Began frame shows where the finger went down, although the move to x = 7 and the release
    // came before the step.
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{5, 5}));
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{9, 5}));
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFrames, TwoQuickTapsOfOneFingerAreTwoTaps) {
    for (int i = 0; i < 2; ++i) {
        input.BeginTouch(1, {1, 1});
        input.EndTouch(1, {1, 1});
    }
    std::vector<TouchPhase> seen;
    // Four phases at one a frame, then a fifth frame that must be empty and so adds nothing to the
    // list.
    for (int f = 0; f < 5; ++f) {
        Frame();
        if (input.touchCount() > 0) seen.push_back(input.GetTouch(0).phase);
    }
    EXPECT_EQ(seen, (std::vector{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(InputFrames, TouchZeroIsTheOldestFinger) {
    input.BeginTouch(7, {100, 100});
    Frame();
    input.BeginTouch(2, {900, 100});
    Frame();
    ASSERT_EQ(input.touchCount(), 2);
    // The order is by age, not by id: finger 7 was down first and stays ahead of finger 2.
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);

    // When the first finger lifts, the second becomes touch 0 once the ended touch is gone.
    input.EndTouch(7, {100, 100});
    Frame();
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
}

TEST_F(InputFrames, FingersAreIndependentWithinAFrame) {
    input.BeginTouch(0, {1, 1});
    Frame();
    // Finger 0 ends and begins again; finger 1 begins and moves: only the finger with two transitions waits.
    input.EndTouch(0, {1, 1});
    input.BeginTouch(0, {2, 2});
    input.BeginTouch(1, {3, 3});
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Ended);
    // Finger 1 is shown at once, although the second touch of finger 0 has to wait a frame.
    EXPECT_EQ(PhaseOf(1), TouchPhase::Began);
    Frame();
    EXPECT_EQ(PhaseOf(0), TouchPhase::Began);
    EXPECT_EQ(PhaseOf(1), TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);  // the new touch of finger 0 is younger
}

TEST_F(InputFrames, CanceledTouchKeepsItsPositionAndStrayEventsAreIgnored) {
    input.MoveTouch(4, {1, 1});  // no such finger
    input.EndTouch(4, {1, 1});
    input.BeginTouch(5, {30, 40});
    Frame();
    // Only finger 5 counts: moving or ending a finger that is not down must not create a touch.
    EXPECT_EQ(input.touchCount(), 1);
    // Canceling takes no position, so the touch keeps the last one it had.
    input.CancelTouch(5);
    Frame();
    EXPECT_EQ(PhaseOf(5), TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(0).position, (Vector2{30, 40}));
    Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFrames, KeysDownHeldUpOverFrames) {
    input.KeyDown(Key::Space);
    input.KeyUp(Key::Space);  // released within the frame: still one down frame, then one up frame
    input.KeyDown(Key::Z);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKeyDown(Key::Z));
    EXPECT_TRUE(input.anyKeyDown());
    Frame();
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    // The release came before the first step but shows only now, so a quick press is still seen as
    // down for one frame.
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Z));
    EXPECT_FALSE(input.GetKeyDown(Key::Z));
    input.KeyDown(Key::Z, true);  // auto-repeat while held is not a new press
    Frame();
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKeyDown(Key::Z));
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(InputFrames, TypedTextKeepsEditingKeysInOrderForOneFrame) {
    input.TypeText("a");
    input.KeyDown(Key::Backspace);
    input.TypeText("\xC3\xA9");  // é
    // A repeat is no new press for GetKeyDown, but in the text it deletes once more, so it adds
    // another \b.
    input.KeyDown(Key::Backspace, true);
    input.KeyDown(Key::Return);
    Frame();
    // Backspace becomes \b and Return \n, in the order of arrival among the letters, so an editor
    // can apply them one by one. The two bytes of the UTF-8 letter stay together.
    EXPECT_EQ(input.inputString(), "a\b\xC3\xA9\b\n");
    Frame();
    // The text belongs to one frame only; left in place, it would be typed again.
    EXPECT_EQ(input.inputString(), "");
}

}  // namespace
}  // namespace engine
