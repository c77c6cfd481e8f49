// The ghost track: what a recorded run keeps of the hero, its text both ways, what it refuses, and where the
// ghost is between two lines.
#include <gtest/gtest.h>

#include <string>

#include "game/run/ghost_track.h"

namespace {

// Checks the ghost track as text, as a recording and as a path to look up. Parse gives back either
// a track or an error, so the tests assert on the track before reading through it and print the
// error when that fails. The round-trip and the interpolation tests share the text below, so a
// number changed here also changes the places expected further down. Its frames 0, 2, 4 and 5 end
// in a gap shorter than the step on purpose, because a run may stop between two steps.
const std::string kShortTrack =
    "# floebolt ghost track\n"
    "step 2\n"
    "0 0.000 0.000 run\n"
    "2 1.000 0.500 jump\n"
    "4 3.000 1.000 highjump\n"
    "5 4.000 0.000 die\n";

// The final comparison is exact, so the header line, the step line, the three decimals and the
// closing newline are all part of what ToText must keep.
TEST(GhostTrackTest, ATextReadsBackToTheSameSamplesAndText) {
    const auto parsed = GhostTrack::Parse(kShortTrack);
    ASSERT_TRUE(parsed.track) << parsed.error;
    const GhostTrack& track = *parsed.track;
    EXPECT_EQ(track.step, 2);
    ASSERT_EQ(track.samples.size(), 4u);
    EXPECT_EQ(track.samples[1].frame, 2);
    EXPECT_FLOAT_EQ(track.samples[1].distance, 1.0f);
    EXPECT_FLOAT_EQ(track.samples[1].height, 0.5f);
    EXPECT_EQ(track.samples[2].state, RunnerState::HighJump);
    EXPECT_EQ(track.samples[3].state, RunnerState::Die);
    EXPECT_EQ(track.EndFrame(), 5);
    EXPECT_EQ(track.ToText(), kShortTrack);
}

// The loop casts every integer from 0 to Fall, so it covers the states only while their values
// have no holes and Fall stays the last; a state added after Fall would go unchecked.
TEST(GhostTrackTest, EveryStateHasANameThatReadsBack) {
    for (int i = 0; i <= static_cast<int>(RunnerState::Fall); ++i) {
        const auto state = static_cast<RunnerState>(i);
        EXPECT_EQ(GhostTrack::StateFromName(GhostTrack::StateName(state)), state) << i;
    }
    // Names are matched in lower case as written, and a failed lookup gives an empty result rather
    // than some default state.
    EXPECT_FALSE(GhostTrack::StateFromName("Run"));
    EXPECT_FALSE(GhostTrack::StateFromName(""));
}

// -0.0001 rounds to zero at three decimals and must lose its minus sign, while -1.5 keeps it.
TEST(GhostTrackTest, NumbersAreWrittenWithThreeDecimalsAndNoNegativeZero) {
    GhostTrack track;
    track.samples = {{0, -0.0001f, 12.34567f, RunnerState::Dash}, {1, 1234567.5f, -1.5f, RunnerState::Fall}};
    EXPECT_EQ(track.ToText(), "# floebolt ghost track\nstep 2\n0 0.000 12.346 dash\n1 1234567.500 -1.500 fall\n");
    const auto again = GhostTrack::Parse(track.ToText());
    ASSERT_TRUE(again.track) << again.error;
    // Compares texts and not samples: 12.34567 is written as 12.346, so the first writing loses
    // digits, but a second one must change nothing.
    EXPECT_EQ(again.track->ToText(), track.ToText());
}

// Line ends of both kinds are mixed here, a comment stands between the header and the step, and
// numbers come with fewer than three decimals. The samples at 0 and 3 are exactly one step apart,
// the widest gap allowed.
TEST(GhostTrackTest, CommentsBlankLinesAndCarriageReturnsAreAllowed) {
    const auto parsed = GhostTrack::Parse(
        "# floebolt ghost track\r\n\r\n# made by hand\nstep 3\r\n0 0 0 run\r\n\n3 2.5 0 roll\r\n");
    ASSERT_TRUE(parsed.track) << parsed.error;
    ASSERT_EQ(parsed.track->samples.size(), 2u);
    EXPECT_EQ(parsed.track->samples[1].state, RunnerState::Roll);
}

struct Refused {
    const char* name;
    // A std::string and not a char pointer, so that a case can carry a nul inside its text.
    std::string text;
    const char* reason;  // a piece of the error
};

TEST(GhostTrackTest, MalformedTextsAreRefusedWithTheReasonAndLine) {
    const std::string head = "# floebolt ghost track\nstep 2\n";
    const Refused cases[] = {
        {"empty", "", "empty"},
        {"no header", "step 2\n0 0 0 run\n", "line 1"},
        {"another header", "# floebolt run recording\nstep 2\n0 0 0 run\n", "starts with"},
        {"no step", "# floebolt ghost track\n0 0 0 run\n", "step N"},
        {"step zero", "# floebolt ghost track\nstep 0\n0 0 0 run\n", "step N"},
        {"step negative", "# floebolt ghost track\nstep -2\n0 0 0 run\n", "step N"},
        {"step huge", "# floebolt ghost track\nstep 99999\n0 0 0 run\n", "step N"},
        {"step only", "# floebolt ghost track\nstep 2\n", "no samples"},
        {"header only", "# floebolt ghost track\n", "no \"step N\""},
        {"three fields", head + "0 0 0\n", "line 3"},
        {"five fields", head + "0 0 0 run x\n", "frame distance"},
        {"two spaces", head + "0  0 0 run\n", "frame distance"},
        {"tab", head + "0\t0 0 run\n", "frame distance"},
        {"frame negative", head + "-1 0 0 run\n", "frame"},
        {"frame not a number", head + "x 0 0 run\n", "frame"},
        {"frame with plus", head + "+1 0 0 run\n", "frame"},
        {"frame over an hour", head + "216001 0 0 run\n", "frame"},
        {"frame overflows", head + "99999999999999999999 0 0 run\n", "frame"},
        {"frames fall", head + "2 0 0 run\n1 0 0 run\n", "line 4: the frames do not rise"},
        {"frame repeated", head + "2 0 0 run\n2 0 0 run\n", "do not rise"},
        {"gap over the step", head + "0 0 0 run\n3 0 0 run\n", "more than one step"},
        {"distance nan", head + "0 nan 0 run\n", "distance"},
        {"distance inf", head + "0 inf 0 run\n", "distance"},
        {"distance exponent", head + "0 1e5 0 run\n", "distance"},
        {"distance too far", head + "0 20000000 0 run\n", "distance"},
        {"distance empty", head + "0  0 run\n", "distance is not a number"},
        {"distance two points", head + "0 1.2.3 0 run\n", "distance"},
        {"height too high", head + "0 0 5000 run\n", "height"},
        {"height hex", head + "0 0 0x10 run\n", "height"},
        {"unknown state", head + "0 0 0 swim\n", "unknown state"},
        {"state in capitals", head + "0 0 0 Run\n", "unknown state"},
        {"nul in a line", head + std::string("0 0 0 run\0", 10) + "\n", "unknown state"},
    };
    for (const Refused& c : cases) {
        const auto parsed = GhostTrack::Parse(c.text);
        // These checks do not stop the test, so one run reports every case that goes wrong, by
        // name.
        EXPECT_FALSE(parsed.track) << c.name;
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.name << ": " << parsed.error;
    }
}

TEST(GhostTrackTest, AnHourLongTrackAtTheLongestFrameIsRead) {
    GhostTrack track;
    track.step = GhostTrack::kLongestStep;
    // The last sample falls on kLongestFrames only if kLongestStep divides it; after a change to
    // either constant that breaks this, the end frame check below fails.
    for (long long frame = 0; frame <= GhostTrack::kLongestFrames; frame += track.step)
        track.samples.push_back({frame, static_cast<float>(frame) * 0.1f, 0, RunnerState::Run});
    const auto parsed = GhostTrack::Parse(track.ToText());
    ASSERT_TRUE(parsed.track) << parsed.error;
    EXPECT_EQ(parsed.track->EndFrame(), GhostTrack::kLongestFrames);
}

struct Place {
    // A double, since the ghost is also asked for between whole frames.
    double frame;
    float distance;
    float height;
    RunnerState state;
};

// Distance and height are blended by the share of the gap passed, while the state stays the
// earlier line's. Frame 2.5 is a quarter of the way from 2 to 4, so the distance is 1 + 0.25 * 2 =
// 1.5. Frame 4.5 is half-way from 4 to 5 and gives 3.5; dividing by the step of 2 instead of the
// real gap would give 3.25.
TEST(GhostTrackTest, TheGhostBetweenLinesIsInterpolatedAndHeldOutsideTheTrack) {
    const auto parsed = GhostTrack::Parse(kShortTrack);
    ASSERT_TRUE(parsed.track) << parsed.error;
    const Place places[] = {
        {-10, 0, 0, RunnerState::Run},         // before the track: its first line
        {0, 0, 0, RunnerState::Run},
        {1, 0.5f, 0.25f, RunnerState::Run},    // half-way between two lines, the earlier line's state
        {2, 1, 0.5f, RunnerState::Jump},       // on a line: that line
        {2.5, 1.5f, 0.625f, RunnerState::Jump},
        {3.5, 2.5f, 0.875f, RunnerState::Jump},
        {4.5, 3.5f, 0.5f, RunnerState::HighJump},  // the short last gap (one frame)
        {5, 4, 0, RunnerState::Die},
        {900, 4, 0, RunnerState::Die},         // after the end: the last line
    };
    for (const Place& p : places) {
        const GhostSample at = parsed.track->At(p.frame);
        EXPECT_FLOAT_EQ(at.distance, p.distance) << p.frame;
        EXPECT_FLOAT_EQ(at.height, p.height) << p.frame;
        EXPECT_EQ(at.state, p.state) << p.frame;
    }
    // A track with no samples has no first line to hold, and must still answer with distance 0.
    EXPECT_FLOAT_EQ(GhostTrack{}.At(3).distance, 0);
}

// Steps are counted from the first recorded frame and not from multiples of the step: with step 3,
// frames 10 to 17 keep 10, 13 and 16, then 17 as the last. No call tells the track that the
// recording is over.
TEST(GhostTrackTest, RecordingKeepsOneLineEveryStepAndTheLastFrame) {
    struct Case {
        int step;
        long long first, last;
        std::vector<long long> kept;
    };
    const Case cases[] = {
        {2, 0, 5, {0, 2, 4, 5}},
        {2, 0, 4, {0, 2, 4}},
        {3, 10, 17, {10, 13, 16, 17}},
        {2, 7, 7, {7}},
        {1, 0, 3, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        GhostTrack track;
        track.step = c.step;
        for (long long frame = c.first; frame <= c.last; ++frame)
            track.Record({frame, static_cast<float>(frame), 0, RunnerState::Run});
        // In the 7 to 7 case this repeats the only frame instead of going back, so an equal frame
        // must be dropped too; its distance of 0 would show below if it replaced the kept sample.
        track.Record({c.first, 0, 0, RunnerState::Run});  // a frame out of order is not kept
        std::vector<long long> frames;
        for (const GhostSample& s : track.samples) frames.push_back(s.frame);
        EXPECT_EQ(frames, c.kept) << c.step << " " << c.first << "-" << c.last;
        EXPECT_FLOAT_EQ(track.samples.back().distance, static_cast<float>(c.last));
        // Reading the text back proves that the kept frames rise and never lie more than one step
        // apart, as Parse demands.
        EXPECT_TRUE(GhostTrack::Parse(track.ToText()).track) << track.ToText();
    }
}

}  // namespace
