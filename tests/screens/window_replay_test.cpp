// Runs played in the game's window replay headless to the same run, and the other way round: the bot in a
// window smaller than the headless screen, a scripted tap on a window of another shape that ends at an
// obstacle; each recording replayed by `floebolt --headless --replay`, by the replay worker, and in a window
// of the recording's size.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/run/run_recording.h"
#include "tests/screens/game_shots.h"

namespace screens {
namespace {

std::filesystem::path Here() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("floebolt-window-replay-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

std::string Output(const std::string& command, int* status = nullptr) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
        const int code = ::pclose(pipe);
        if (status) *status = code;
    } else {
        ADD_FAILURE() << "cannot start " << command;
    }
    return output;
}

RunRecording Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = RunRecording::Parse(text.str());
    EXPECT_TRUE(parsed.recording) << file << ": " << parsed.error;
    return parsed.recording.value_or(RunRecording{});
}

// The summary line's field ("score=57440" -> "57440").
std::string Field(const std::string& summary, const std::string& name) {
    const std::size_t at = summary.find(" " + name + "=");
    if (at == std::string::npos) return {};
    const std::size_t from = at + name.size() + 2;
    return summary.substr(from, summary.find_first_of(" \n", from) - from);
}

TEST(WindowReplay, ARunPlayedInTheWindowReplaysHeadlessAndInTheWorkerToTheSameEnd) {
    std::ofstream(Here() / "tap.txt") << "200 0 100 100 began\n203 0 100 100 ended\n";
    struct Case {
        const char* name;
        std::vector<std::string> launch;
        const char* screen;
        const char* end;
    };
    const Case cases[] = {
        {"the bot on 960x540", {"--window", "960x540", "--autoplay", "--seconds", "40", "--after-frames", "2400"}, "960 540", "time"},
        {"a tap on 800x600", {"--window", "800x600", "--input", (Here() / "tap.txt").string(), "--seconds", "30",
                              "--after-frames", "1800"}, "800 600", "obstacle"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = Here() / ("window-" + std::to_string(n++) + ".rec");
        std::vector<std::string> launch = c.launch;
        launch.insert(launch.end(), {"--record", file.string()});
        const Shot& shot = Take(launch);
        ASSERT_TRUE(shot.valid());
        const RunRecording played = Read(file);
        ASSERT_TRUE(played.screen);
        EXPECT_EQ(std::to_string(played.screen->width) + " " + std::to_string(played.screen->height), c.screen);
        EXPECT_EQ(played.end, c.end);
        ASSERT_TRUE(played.score && played.fish && played.frames);
        EXPECT_EQ(Field(shot.output(), "score"), std::to_string(*played.score)) << shot.output();
        EXPECT_EQ(Field(shot.output(), "fish"), std::to_string(*played.fish));

        // Headless: the replay checks itself against the recording (frames, end, score, fish) and fails if
        // it differs.
        int status = -1;
        const std::string headless = Output(std::string(FLOEBOLT_BINARY) + " --headless --data-dir " +
                                             (Here() / ("data-" + std::to_string(n))).string() + " --replay " + file.string() +
                                             " 2>" + (Here() / "headless.log").string(),
                                         &status);
        EXPECT_EQ(status, 0) << headless;
        EXPECT_EQ(Field(headless, "score"), std::to_string(*played.score)) << headless;
        EXPECT_EQ(Field(headless, "end"), c.end) << headless;

        // The worker, as the server asks it.
        std::ostringstream job;
        std::ifstream in(file, std::ios::binary);
        job << in.rdbuf();
        const std::filesystem::path jobs = Here() / "jobs";
        std::ofstream(jobs, std::ios::binary) << "replay " << job.str().size() << " 0\n" << job.str();
        const std::string answer = Output(std::string(FLOEBOLT_REPLAY_BINARY) + " <" + jobs.string() + " 2>/dev/null");
        EXPECT_EQ(answer, "ok frames=" + std::to_string(*played.frames) + " end=" + c.end + " score=" +
                              std::to_string(*played.score) + " fish=" + std::to_string(*played.fish) +
                              " content=" + played.content + "\n");

        // In a window again: it opens at the recording's size and plays the same run.
        const Shot& again = Take({"--replay", file.string(), "--after-frames", std::to_string(*played.frames)});
        ASSERT_TRUE(again.valid());
        EXPECT_EQ(again.width(), played.screen->width);
        EXPECT_EQ(again.height(), played.screen->height);
        EXPECT_EQ(Field(again.output(), "score"), std::to_string(*played.score)) << again.output();
        EXPECT_EQ(Field(again.output(), "fish"), std::to_string(*played.fish));
    }
}

}  // namespace
}  // namespace screens
