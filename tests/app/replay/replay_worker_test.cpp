// The replay worker as the game server drives it: the real floebolt-replay program, jobs written to its
// standard input and answers read from its standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/floebolt/headless_game.h"
#include "engine/strings/text_fields.h"
#include "game/run/content_version.h"
#include "game/run/ghost_track.h"
#include "game/run/run_recording.h"

namespace {

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("floebolt-replay-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// Runs the worker on the jobs and gives everything it answered.
std::string Serve(const std::string& jobs, const std::string& arguments = {}) {
    const std::filesystem::path input = Folder() / "jobs";
    std::ofstream(input, std::ios::binary) << jobs;
    const std::string command = std::string(FLOEBOLT_REPLAY_BINARY) + " --content " + FLOEBOLT_CONTENT_DIR + " " +
                                arguments + " <" + input.string() + " 2>" + (Folder() / "stderr").string();
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
        EXPECT_EQ(::pclose(pipe), 0) << command;
    } else {
        ADD_FAILURE() << "cannot start " << command;
    }
    return output;
}

std::string Job(const std::string& recording, int track = 0) {
    return "replay " + std::to_string(recording.size()) + " " + std::to_string(track) + "\n" + recording;
}

std::string OkLine(const RunRecording& r, const std::string& content) {
    return "ok frames=" + std::to_string(*r.frames) + " end=" + r.end + " score=" + std::to_string(*r.score) +
           " fish=" + std::to_string(*r.fish) + " content=" + content + "\n";
}

// A bot's run of 40 seconds (or less, when an obstacle ends it), as the game recorded it.
RunRecording BotRun(std::uint64_t seed) {
    HeadlessOptions o;
    o.seed = seed;
    o.frameLimit = 40 * 60;
    o.autoplay = true;
    o.contentFolder = FLOEBOLT_CONTENT_DIR;
    o.dataFolder = (Folder() / ("bot-" + std::to_string(seed))).string();
    HeadlessGame game(o);
    game.Run();
    return *game.RunRecordingOf();
}

TEST(ReplayWorker, AnswersWhatEachReplayProducedAndGoesOnAfterEveryError) {
    const std::string content = ContentVersion(FLOEBOLT_CONTENT_DIR).version;
    const RunRecording bot = BotRun(4);
    ASSERT_GT(*bot.score, 0u);
    RunRecording claimed = bot;
    *claimed.score += 60;  // a score the run did not make
    RunRecording otherContent = bot;
    otherContent.content = "0123456789abcdef";
    RunRecording pastTheCap = bot;
    pastTheCap.frames = 50001;
    RunRecording touchPastTheCap = bot;
    touchPastTheCap.frames.reset();
    touchPastTheCap.end.clear();
    engine::InputScriptEvent late;
    late.frame = 50001;
    touchPastTheCap.script.Add(late);
    RunRecording older = bot;  // a recording of an older build: no content, no claims
    older.content.clear();
    older.score.reset();
    older.fish.reset();

    struct Case {
        const char* name;
        std::string job;
        std::string answer;  // the whole answer, or its start when it ends with "*"
    };
    const std::vector<Case> cases = {
        {"a bot's run", Job(bot.ToText()), OkLine(bot, content)},
        {"a score the run did not make", Job(claimed.ToText()), OkLine(bot, content)},
        {"an older recording", Job(older.ToText()), OkLine(bot, content)},
        {"not a recording", Job("seed x\n"), "error malformed line 1: the seed is not a whole number\n"},
        {"touches that do not read", Job("seed 1\n10 0 1 1 pressed\n"), "error malformed line 2: *"},
        {"other content", Job(otherContent.ToText()), "error content *"},
        {"frames past the cap", Job(pastTheCap.ToText()), "error toolong *"},
        {"a touch past the cap", Job(touchPastTheCap.ToText()), "error toolong *"},
        {"more bytes than the cap", Job(std::string(300000, 'x')), "error toolong the recording is 300000 bytes*"},
        {"not a job", "replay me\n", "error malformed a job is*"},
        {"a track that is not 0 or 1", "replay 0 2\n", "error malformed a job is*"},
        {"a job line without end", std::string(5000, 'r') + "\n", "error malformed*"},
        {"a job after the errors", Job(bot.ToText()), OkLine(bot, content)},
    };
    std::string jobs;
    for (const Case& c : cases) jobs += c.job;
    const std::string output = Serve(jobs, "--max-frames 50000 --max-bytes 262144");
    std::istringstream lines(output);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << output;
        line += "\n";
        if (c.answer.back() == '*') {
            EXPECT_EQ(line.substr(0, c.answer.size() - 1), c.answer.substr(0, c.answer.size() - 1));
        } else {
            EXPECT_EQ(line, c.answer);
        }
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    }
    std::string rest;
    EXPECT_FALSE(std::getline(lines, rest)) << "nothing but one line a job: " << rest;
}

TEST(ReplayWorker, AJobAfterAnotherStartsFromAFreshGame) {
    // A run that ends at an obstacle, then another seed, then the first again: each as if it came alone.
    const RunRecording first = BotRun(8), second = BotRun(15);
    const std::string content = ContentVersion(FLOEBOLT_CONTENT_DIR).version;
    EXPECT_EQ(Serve(Job(first.ToText()) + Job(second.ToText()) + Job(first.ToText())),
              OkLine(first, content) + OkLine(second, content) + OkLine(first, content));
}

TEST(ReplayWorker, WritesTheGhostTrackOfTheReplayedRunWhenAsked) {
    const RunRecording bot = BotRun(4);
    const std::string output = Serve(Job(bot.ToText(), 1));
    const std::size_t lineEnd = output.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << output;
    const std::size_t trackEnd = output.find('\n', lineEnd + 1);
    ASSERT_NE(trackEnd, std::string::npos) << output;
    const std::string trackLine = output.substr(lineEnd + 1, trackEnd - lineEnd - 1);
    ASSERT_EQ(trackLine.rfind("track ", 0), 0u) << trackLine;
    const auto bytes = engine::ParseWhole<std::size_t>(trackLine.substr(6));
    ASSERT_TRUE(bytes) << trackLine;
    const std::string track = output.substr(trackEnd + 1);
    ASSERT_EQ(track.size(), *bytes) << "exactly the bytes announced, then nothing";
    EXPECT_EQ(track.rfind("# floebolt ghost track\nstep 2\n0 0.000 0.000 run\n", 0), 0u) << track.substr(0, 200);

    // One sample every second frame of the run, and the last one at its end frame.
    std::istringstream rows(track.substr(track.find("step 2\n") + 7));
    std::string row;
    long long expected = 0, last = -1;
    while (std::getline(rows, row)) {
        const std::vector<std::string_view> fields = engine::Split(row, ' ');
        ASSERT_EQ(fields.size(), 4u) << row;
        last = *engine::ParseWhole<long long>(fields[0]);
        if (last != *bot.frames - *bot.start) {
            EXPECT_EQ(last, expected) << row;
        }
        expected += 2;
    }
    EXPECT_EQ(last, *bot.frames - *bot.start);
    const GhostTrack::ParseResult parsed = GhostTrack::Parse(track);
    ASSERT_TRUE(parsed.track) << parsed.error;
    EXPECT_EQ(parsed.track->EndFrame(), *bot.frames - *bot.start);
    EXPECT_GT(parsed.track->samples.back().distance, 100) << "forty seconds of the bot's run";
}

// The replayed game has no network: nothing in it asks for one, so the worker's error output (the server's)
// stays free of failed requests.
TEST(ReplayWorker, ReplaysWithoutAskingForTheNetwork) {
    const RunRecording bot = BotRun(7);
    EXPECT_EQ(Serve(Job(bot.ToText())), OkLine(bot, ContentVersion(FLOEBOLT_CONTENT_DIR).version));
    std::ifstream in(Folder() / "stderr");
    const std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(errors.find("HTTP"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("[error]"), std::string::npos) << errors;
}

TEST(ReplayWorker, PrintsTheContentVersionOfItsContent) {
    EXPECT_EQ(Serve("", "--content-version"), ContentVersion(FLOEBOLT_CONTENT_DIR).version + "\n");
}

// A stand-in server: a child process that starts the worker (named as its parent) on the test's pipe and
// tells its pid, then waits to be killed. The test holds the worker's input open, so only the kernel's
// parent-death signal can end the worker when the stand-in dies.
TEST(ReplayWorker, EndsTheMomentTheServerThatStartedItIsKilled) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);  // the orphaned worker comes to this process
    int jobs[2], report[2];
    ASSERT_EQ(::pipe(jobs), 0);
    ASSERT_EQ(::pipe(report), 0);
    const pid_t server = ::fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        const std::string parent = std::to_string(::getpid());
        const std::string program = FLOEBOLT_REPLAY_BINARY, content = FLOEBOLT_CONTENT_DIR;
        const char* argv[] = {program.c_str(), "--parent", parent.c_str(), "--content", content.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, jobs[0], STDIN_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t worker = -1;
        if (::posix_spawn(&worker, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0) ::_exit(1);
        (void)!::write(report[1], &worker, sizeof worker);
        for (;;) ::pause();
    }
    pid_t worker = -1;
    ASSERT_EQ(::read(report[0], &worker, sizeof worker), static_cast<ssize_t>(sizeof worker));
    // Mid-replay: a job is on its way when the server dies.
    const std::string job = Job(BotRun(7).ToText());
    ASSERT_EQ(::write(jobs[1], job.data(), job.size()), static_cast<ssize_t>(job.size()));
    ::kill(server, SIGKILL);
    ASSERT_EQ(::waitpid(server, nullptr, 0), server);

    int status = 0;
    pid_t reaped = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while ((reaped = ::waitpid(worker, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (reaped == 0) {
        ::kill(worker, SIGKILL);
        ::waitpid(worker, nullptr, 0);
    }
    for (int fd : {jobs[0], jobs[1], report[0], report[1]}) ::close(fd);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    ASSERT_EQ(reaped, worker) << "the worker outlived its server by a second";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// A parent that is not the one named (the server died before the worker asked) ends the worker at once,
// and a parent that is no process id at all is a usage error.
TEST(ReplayWorker, RefusesToServeForAParentThatIsNotItsOwn) {
    const std::string program = std::string(FLOEBOLT_REPLAY_BINARY) + " --content " + FLOEBOLT_CONTENT_DIR;
    const struct {
        std::string parent;
        int exitCode;
    } cases[] = {{"1", 1}, {std::to_string(::getpid() + 100000), 1}, {"0", 2}, {"me", 2}};
    for (const auto& c : cases) {
        const int status = std::system((program + " --parent " + c.parent + " </dev/null >/dev/null 2>&1").c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.exitCode) << c.parent;
    }
}

}  // namespace
