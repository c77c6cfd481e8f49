// The run recording's text (every header line, old recordings, what is refused) and the content version a
// recording names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "game/run/content_version.h"
#include "game/run/run_recording.h"

namespace {

// Parse gives back either a recording or an error. The test starts from the smallest useful text,
// then fills in every header, then goes through the texts that must be refused.
TEST(RunRecording, ReadsTheSeedThenTheTouchesAndRefusesWhatIsNotOne) {
    const auto good = RunRecording::Parse("# a run\n\nseed 42\n10 0 100 200 began\n11 0 100 200 ended\n");
    ASSERT_TRUE(good.recording) << good.error;
    EXPECT_EQ(good.recording->seed, 42u);
    EXPECT_EQ(good.recording->script.events().size(), 2u);
    // Writing the recording out and parsing it again must give equal touches. The remaining fields
    // are compared further down, once each header holds a value.
    EXPECT_EQ(RunRecording::Parse(good.recording->ToText()).recording->script.events(), good.recording->script.events());
    EXPECT_FALSE(good.recording->frames) << "an older recording has no length";
    EXPECT_EQ(good.recording->startFrame(), 60) << "an older recording's run began one second into the title";
    EXPECT_FALSE(good.recording->screen);

    // Every header line comes back as it was written, in whatever order it was read.
    RunRecording full = *good.recording;
    full.content = "3f9a0c1d2e4b5a69";
    full.start = 431;
    full.theme = 1;
    full.character = 1001;
    full.screen = RunRecording::ScreenSize{800, 600};
    // The same pause frame may stand twice in a row. 900 after 900 is accepted, while the table
    // below refuses 5 followed by 3, so "rising" there means never falling.
    full.pauses = {900, 900, 2400};
    full.frames = 1800;
    full.end = "obstacle";
    // This is the largest value 64 unsigned bits can hold. The table below has the number one
    // higher, which must be refused and not wrap round to 0.
    full.score = 18446744073709551615ull;
    full.fish = 12;
    const auto again = RunRecording::Parse(full.ToText());
    ASSERT_TRUE(again.recording) << again.error;
    EXPECT_EQ(*again.recording, full) << full.ToText();
    // The headers are free in their order only after the seed, which still comes first here.
    // "frames 3" ahead of "seed 1" is one of the refused cases.
    const auto shuffled = RunRecording::Parse(
        "seed 42\nfish 12\nscore 18446744073709551615\nend obstacle\nframes 1800\nscreen 800 600\ncharacter 1001\n"
        "theme 1\npauses 900 900 2400\nstart 431\ncontent 3f9a0c1d2e4b5a69\n10 0 100 200 began\n11 0 100 200 ended\n");
    ASSERT_TRUE(shuffled.recording) << shuffled.error;
    EXPECT_EQ(*shuffled.recording, full);

    // The error is a fragment looked for inside the message, so the wording around it can change
    // without breaking the case.
    struct Case {
        const char* text;
        const char* error;
    };
    // The loop runs from 0 to 1000 inclusive and so writes 1001 pauses, one over the limit. They
    // are all 7, which keeps the rising rule satisfied and leaves the count as the reason for
    // refusal. The string has to outlive the loop below, because its case holds only a pointer to
    // the text.
    std::string manyPauses = "seed 1\npauses";
    for (int i = 0; i <= 1000; ++i) manyPauses += " 7";
    manyPauses += "\n";
    for (const Case c : {Case{"", "no seed"}, Case{"10 0 1 1 began\n", "seed N"}, Case{"seed x\n", "not a whole"},
                         Case{"seed\n", "seed N"}, Case{"frames 3\nseed 1\n", "seed N"},
                         Case{"seed 1\n10 0 1 1 pressed\n", "line 2"}, Case{"seed 1\nframes -3\n", "line 2"},
                         Case{"seed 1\nframes 10\nend\n", "line 3"},
                         Case{"seed 1\nframes 9\nend time\n10 0 1 1 pressed\n", "line 4"},
                         Case{"seed 1\ncontent 3F9A0C1D2E4B5A69\n", "hexadecimal"},
                         Case{"seed 1\ncontent 3f9a0c1d2e4b5a6\n", "hexadecimal"},
                         Case{"seed 1\ncontent 3f9a0c1d2e4b5a69 \n", "hexadecimal"},
                         Case{"seed 1\nstart -1\n", "start"}, Case{"seed 1\nstart 1.5\n", "start"},
                         Case{"seed 1\nscore -5\n", "score"}, Case{"seed 1\nscore 18446744073709551616\n", "score"},
                         Case{"seed 1\nfish -1\n", "fish"}, Case{"seed 1\ntheme x\n", "theme"},
                         Case{"seed 1\ncharacter -1000\n", "character"}, Case{"seed 1\nscreen 800\n", "screen"},
                         Case{"seed 1\nscreen 0 600\n", "screen"}, Case{"seed 1\nscreen 800 600 1\n", "screen"},
                         Case{"seed 1\nscreen 99999 600\n", "screen"},
                         Case{"seed 1\npauses 5 3\n", "rising"}, Case{"seed 1\npauses 5 x\n", "rising"},
                         Case{"seed 1\npauses\n", "rising"},
                         Case{manyPauses.c_str(), "more than 1000"}, Case{"seed 1\npauses 5  6\n", "rising"},
                         Case{"seed 1\nscore 5\nscore 6\n", "twice"}, Case{"seed 1\nend hole\nend time\n", "twice"},
                         Case{"seed 1\ncontent 3f9a0c1d2e4b5a69\ncontent 3f9a0c1d2e4b5a69\n", "twice"}}) {
        const auto bad = RunRecording::Parse(c.text);
        EXPECT_FALSE(bad.recording) << c.text;
        EXPECT_NE(bad.error.find(c.error), std::string::npos) << c.text << " -> " << bad.error;
    }
}

// The touches are sorted by frame, and the sort must be stable. The x values tell them apart: read
// as 5, 1, 6, 2 on frames 20, 10, 20, 10, they come out as 1, 2, 5, 6.
TEST(RunRecording, TouchesOutOfOrderComeInFrameOrderAndKeepTheirOrderWithinAFrame) {
    const auto parsed = RunRecording::Parse("seed 1\n20 0 5 5 began\n10 0 1 1 began\n20 1 6 6 began\n10 0 2 2 moved\n");
    ASSERT_TRUE(parsed.recording) << parsed.error;
    const auto& events = parsed.recording->script.events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].position.x, 1);
    EXPECT_EQ(events[1].position.x, 2);
    EXPECT_EQ(events[2].position.x, 5);
    EXPECT_EQ(events[3].position.x, 6);
    // The last touch is the latest in frames, not the last one written: the text ends with a touch
    // on frame 10.
    EXPECT_EQ(parsed.recording->lastTouchFrame(), 20);
}

// Builds a small content folder for each test, named after the process and the test so that tests
// running side by side do not write into each other's files.
class ContentVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("floebolt-content-version-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // SetUp is also called in the middle of a test to restore the files. Without this removal,
        // a file added since, such as themes/2.json, would stay and keep the version changed.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "themes" / "scenery");
        Write("levels.json", "{\"levels\": []}");
        Write("patterns.json", "{}");
        Write("themes/0.json", "{\"number\": 0}");
        Write("themes/1.json", "{\"number\": 1}");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a version is read from it. Binary mode keeps the bytes the same on every platform.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name, std::ios::binary) << text; }
    std::string Version() {
        const ContentVersionResult result = ContentVersion(folder_);
        EXPECT_TRUE(result.error.empty()) << result.error;
        return result.version;
    }
    std::filesystem::path folder_;
};

TEST_F(ContentVersionTest, ChangesWithWhatARunDependsOnAndWithNothingElse) {
    const std::string base = Version();
    EXPECT_TRUE(RunRecording::IsContentVersion(base)) << base;
    EXPECT_EQ(Version(), base) << "the same files give the same version";

    // Pictures, sounds, scenery and settings leave it as it is.
    Write("settings.json", "{\"a\": 1}");
    // A numbered JSON file one folder below themes does not count, and neither does a text file
    // directly in it.
    Write("themes/scenery/0.json", "{\"sky\": 2}");
    Write("themes/notes.txt", "anything");
    EXPECT_EQ(Version(), base);

    struct Case {
        const char* file;
        const char* text;
    };
    // "{ }" differs from "{}" by one blank and means the same as JSON, so the version follows the
    // bytes and not the parsed values. The last case adds a theme where the others alter a file.
    for (const Case c : {Case{"levels.json", "{\"levels\": [1]}"}, Case{"patterns.json", "{ }"},
                         Case{"themes/1.json", "{\"number\": 2}"}, Case{"themes/2.json", "{}"}}) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        EXPECT_NE(Version(), base);
        SetUp();
        EXPECT_EQ(Version(), base);
    }
    // Moving bytes from one file to the next is another content.
    Write("levels.json", "{\"levels\": []}{}");
    // Read one after the other, the two files still give the same bytes as before. The version
    // must therefore also depend on where one file ends and the next begins.
    Write("patterns.json", "");
    EXPECT_NE(Version(), base);
}

// A missing table gives an empty version and an error that names the file, so a caller can tell
// the two outcomes apart by either field.
TEST_F(ContentVersionTest, AFolderWithoutTheTablesHasNoVersion) {
    std::filesystem::remove(folder_ / "patterns.json");
    const ContentVersionResult result = ContentVersion(folder_);
    EXPECT_TRUE(result.version.empty());
    EXPECT_NE(result.error.find("patterns.json"), std::string::npos) << result.error;
}

TEST(ContentVersion, TheShippedContentHasOne) {
    const ContentVersionResult result = ContentVersion(FLOEBOLT_CONTENT_DIR);
    EXPECT_TRUE(RunRecording::IsContentVersion(result.version)) << result.error;
    EXPECT_EQ(ContentVersionFiles(FLOEBOLT_CONTENT_DIR).front(), "levels.json");
}

}  // namespace
