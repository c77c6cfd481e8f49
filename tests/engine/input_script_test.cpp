/*
 * Tests the text form of input: parsing it, writing it, recording it from a live world and playing
 * it back. InputScript::Parse gives either a script of events ordered by frame or an error with a
 * line number. InputRecorder produces such text from a running world, and ScriptedInput feeds a
 * script into the Input of another world. The replay test joins these parts and compares the two
 * worlds frame by frame, so frame numbers must mean the same when recording and when playing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_script.h"
#include "engine/input/key_touch_mapper.h"
#include "engine/input/screen.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

// Seven lines give five events, as the comment line and the blank one count for nothing. The lines
// also cover a trailing comment, a Windows line ending, a leading tab and a key name with a
// capital letter.
TEST(InputScriptParse, ReadsTouchAndKeyLinesWithCommentsAndBlanks) {
    const auto result = InputScript::Parse(
        "# a jump, then a held slide\n"
        "\n"
        "12 0 300 200.5 began   # left half\r\n"
        "13 0 300 200.5 ended\n"
        "\t20 1 900 100 moved\n"
        "21 key Space down\n"
        "22 key z up\n");
    ASSERT_TRUE(result) << result.error.ToString();
    const auto& e = result.script->events();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].frame, 12);
    EXPECT_EQ(e[0].kind, InputScriptEvent::Kind::Touch);
    EXPECT_EQ(e[0].fingerId, 0);
    EXPECT_EQ(e[0].position, (Vector2{300, 200.5f}));
    EXPECT_EQ(e[0].phase, TouchPhase::Began);
    EXPECT_EQ(e[1].phase, TouchPhase::Ended);
    EXPECT_EQ(e[2].fingerId, 1);
    EXPECT_EQ(e[2].phase, TouchPhase::Moved);
    EXPECT_EQ(e[3].kind, InputScriptEvent::Kind::Key);
    EXPECT_EQ(e[3].key, Key::Space);
    EXPECT_TRUE(e[3].down);
    EXPECT_EQ(e[4].key, Key::Z);
    EXPECT_FALSE(e[4].down);
}

TEST(InputScriptParse, KeepsOrderWithinAFrameAndSortsEarlierFramesIn) {
    // The frame 3 line moves to the front, while the three events of frame 5 stay as written.
    // Without that stable order a touch could end before it begins.
    const auto result = InputScript::Parse("5 0 1 1 began\n5 0 1 1 ended\n3 key a down\n5 key a up\n");
    ASSERT_TRUE(result);
    const auto& e = result.script->events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].frame, 3);
    EXPECT_EQ(e[1].phase, TouchPhase::Began);
    EXPECT_EQ(e[2].phase, TouchPhase::Ended);
    EXPECT_EQ(e[3].kind, InputScriptEvent::Kind::Key);
}

TEST(InputScriptParse, ReportsTheFirstBadLineWithItsNumber) {
    struct Case {
        std::string text;
        int line;
        std::string mentions;
    };
    // Each text has its first bad line at the given number, and comments and blank lines count: "#
    // c", a blank and the bad line give 3. 1e99 is too large for a float, so it is refused like a
    // word.
    const std::vector<Case> cases = {
        {"1 0 1 1 began\nx 0 1 1 began\n", 2, "frame"},
        {"-1 0 1 1 began\n", 1, "frame"},
        {"# c\n\n3 0 1 1 pressed\n", 3, "unknown phase \"pressed\""},
        {"1 0 1 began\n", 1, "FRAME FINGER X Y PHASE"},
        {"1 0 1 1 began extra\n", 1, "FRAME FINGER X Y PHASE"},
        {"1 -2 1 1 began\n", 1, "finger"},
        {"1 0 abc 1 began\n", 1, "x is not a number"},
        {"1 0 1 nan began\n", 1, "y is not a number"},
        {"1 0 1 1e99 began\n", 1, "y is not a number"},
        {"1 key\n", 1, "FRAME key NAME down|up"},
        {"1 key f13 down\n", 1, "unknown key \"f13\""},
        {"1 key a pressed\n", 1, "down or up"},
        {"1 0 1 1 began\n2 0 1 1 ended\n3 key space down now\n", 3, "FRAME key NAME"},
    };
    for (const Case& c : cases) {
        const auto result = InputScript::Parse(c.text);
        EXPECT_FALSE(result) << c.text;
        EXPECT_EQ(result.error.line, c.line) << c.text;
        EXPECT_NE(result.error.ToString().find(c.mentions), std::string::npos) << result.error.ToString();
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with its line number.
        EXPECT_EQ(result.error.ToString().rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
    }
}

TEST(InputScriptText, WritesWhatItReadsBack) {
    // Already in the form the writer uses, sorted and with lower-case key names, so the output can
    // be compared as text. 719.99994 stands for the float just below 720; writing fewer digits
    // would read back as another value.
    const std::string text = "1 0 0.1 719.99994 began\n2 0 12345.678 3 moved\n2 key escape down\n4 3 5 6 canceled\n";
    const auto result = InputScript::Parse(text);
    ASSERT_TRUE(result);
    EXPECT_EQ(result.script->ToText(), text);
    const auto again = InputScript::Parse(result.script->ToText());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.script->events(), result.script->events());
}

// One frame as the game saw it: every touch and the keys that changed.
std::string Snapshot(const Input& input) {
    // Touches are written in index order, so a change in which finger is touch 0 shows as a
    // difference too. std::to_string gives six decimals.
    std::string s;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        s += std::to_string(t.fingerId) + "@" + std::to_string(t.position.x) + "," + std::to_string(t.position.y) + "+" +
             std::to_string(t.deltaPosition.x) + "," + std::to_string(t.deltaPosition.y) + ":" +
             std::string(TouchPhaseName(t.phase)) + " ";
    }
    // Starts at 1, leaving out the key with value 0. A key pressed in this frame gets both the "v"
    // and the "_" mark, because it is down and also held.
    for (std::size_t k = 1; k < kKeyCount; ++k) {
        const Key key = static_cast<Key>(k);
        if (input.GetKeyDown(key)) s += std::string(KeyName(key)) + "v ";
        if (input.GetKeyUp(key)) s += std::string(KeyName(key)) + "^ ";
        if (input.GetKey(key)) s += std::string(KeyName(key)) + "_ ";
    }
    return s;
}

TEST(InputRecording, ReplayOfARecordingSeesTheSameFrames) {
    // A live session: raw events as a backend delivers them, including taps inside one frame.
    std::vector<std::string> live;
    // Declared outside the block so that the text and the snapshots outlive the live world.
    std::string recorded;
    {
        World world;
        world.AddService<Screen>();
        Input& input = world.AddService<Input>();
        InputRecorder& recorder = world.AddService<InputRecorder>(world);
        KeyTouchMapper keys(input, world.Get<Screen>());
        for (int frame = 1; frame <= 40; ++frame) {
            if (frame == 2) input.BeginTouch(0, {100.25f, 200});
            // Two equal moves within one frame, joined by the comma operator so that both belong
            // to the if.
            if (frame == 3) input.MoveTouch(0, {110, 205.5f}), input.MoveTouch(0, {110, 205.5f});
            if (frame == 5) input.BeginTouch(9, {900, 300});
            if (frame == 6) input.EndTouch(0, {111, 206}), input.MoveTouch(9, {901, 299});
            if (frame == 8) keys.KeyDown(Key::Space), keys.KeyUp(Key::Space);  // a tap within one frame
            if (frame == 10) keys.KeyDown(Key::Down);
            if (frame == 15) keys.KeyUp(Key::Down), input.CancelTouch(9);
            // Three transitions of one finger before a single step; they cannot all show in one
            // frame, so the recording must also keep the frames they spread to.
            if (frame == 20) input.BeginTouch(4, {1, 1}), input.EndTouch(4, {2, 2}), input.BeginTouch(4, {3, 3});
            // Ten steps before the end, so this touch is over and gone by the last snapshot.
            if (frame == 30) input.EndTouch(4, {3, 3});
            world.Step();
            live.push_back(Snapshot(input));
        }
        recorded = recorder.ToText();
    }
    const auto script = InputScript::Parse(recorded);
    ASSERT_TRUE(script) << script.error.ToString();

    World replayWorld;
    // The replay world has no KeyTouchMapper, so touches that came from keys must be in the script
    // itself.
    replayWorld.AddService<ScriptedInput>(replayWorld, *script.script);
    Input& input = replayWorld.AddService<Input>();
    InputRecorder& recorder = replayWorld.AddService<InputRecorder>(replayWorld);
    for (std::size_t frame = 0; frame < live.size(); ++frame) {
        replayWorld.Step();
        // live[0] holds frame 1, hence the + 1 in the message.
        EXPECT_EQ(Snapshot(input), live[frame]) << "frame " << frame + 1;
    }
    // Recording the replay must give the same text again, so a recording can be replayed and
    // recorded without drifting.
    EXPECT_EQ(recorder.ToText(), recorded);
    EXPECT_TRUE(replayWorld.Get<ScriptedInput>().finished());
}

TEST(ScriptedInputPlayback, EventsOfPastFramesComeInTheNextFrame) {
    World world;
    world.Step(5);
    // The world is already at frame 5, so the event for frame 0 is late and comes with the next
    // step, while the one for frame 7 waits for its own frame.
    auto& scripted = world.AddService<ScriptedInput>(world, *InputScript::Parse("0 0 10 10 began\n7 0 10 10 ended\n").script);
    Input& input = world.AddService<Input>();
    EXPECT_EQ(scripted.lastFrame(), 7);
    world.Step();  // frame 6
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    world.Step();  // frame 7
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(scripted.finished());
}

}  // namespace
}  // namespace engine
