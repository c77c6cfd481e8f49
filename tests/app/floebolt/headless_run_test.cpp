// Whole runs of the headless game: the bot's run goes far, the same seed and input give the same run frame
// for frame, and a recorded run replays to the same summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/floebolt/headless_game.h"
#include "game/run/run_recording.h"
#include "engine/log/log.h"
#include "game/run/autoplay_bot.h"
#include "game/run/game_flow_manager.h"
#include "game/run/runner_manager.h"

namespace {

HeadlessOptions Options(std::uint64_t seed, long long frames) {
    HeadlessOptions o;
    o.seed = seed;
    o.frameLimit = frames;
    o.contentFolder = FLOEBOLT_CONTENT_DIR;
    o.dataFolder = (std::filesystem::temp_directory_path() / "floebolt-headless-run-test").string();
    return o;
}

TEST(HeadlessRun, TheBotRunsTwoMinutesOfSeedSevenFarAndScores) {
    const int errors = engine::Log::errorCount();
    HeadlessOptions o = Options(7, 120 * 60);
    o.autoplay = true;
    HeadlessGame game(o);
    const RunSummary s = game.Run();
    EXPECT_GT(s.distance, 400) << s.Line();
    EXPECT_GT(s.score, 0u) << s.Line();
    EXPECT_EQ(s.frames, 120 * 60);
    EXPECT_EQ(engine::Log::errorCount(), errors) << "a clean run logs no error";
}

TEST(HeadlessRun, TheSameSeedAndInputGiveTheSameRunFrameForFrame) {
    auto trace = [](std::uint64_t seed) {
        HeadlessOptions o = Options(seed, 40 * 60);
        o.autoplay = true;
        HeadlessGame game(o);
        game.Open();
        std::vector<float> positions;
        for (int f = 0; f < 40 * 60; ++f) {
            game.Step();
            const auto& runner = RunnerManager::Instance();
            positions.push_back(runner.pos + 1000 * runner.runnerRoot->localPosition().y);
        }
        return std::make_pair(positions, RunSummary::Collect(game.world(), seed));
    };
    const auto first = trace(11);
    const auto second = trace(11);
    EXPECT_EQ(first.second, second.second) << first.second.Line() << "\n" << second.second.Line();
    EXPECT_EQ(first.first, second.first);
    EXPECT_NE(first.second, trace(12).second) << "another seed builds another stage";
}

TEST(HeadlessRun, ARecordedRunReplaysToTheSameSummary) {
    HeadlessOptions o = Options(5, 50 * 60);
    o.autoplay = true;
    o.record = true;
    HeadlessGame played(o);
    const RunSummary original = played.Run();
    const std::string text = played.RecordingText(original);

    auto parsed = RunRecording::Parse(text);
    ASSERT_TRUE(parsed.recording) << parsed.error;
    EXPECT_EQ(parsed.recording->seed, 5u);
    EXPECT_FALSE(parsed.recording->script.empty());
    HeadlessOptions replay = Options(parsed.recording->seed, 50 * 60);
    replay.script = parsed.recording->script;
    replay.record = true;
    HeadlessGame again(replay);
    EXPECT_EQ(again.Run(), original) << original.Line();
    EXPECT_EQ(again.RecordingText(original), text) << "the replay sees the same touches in the same frames";
}

TEST(HeadlessRun, ScriptedTouchesPlayTheRunAndTheSummaryNamesTheEnd) {
    // Nobody taps: the first obstacle ends the run, and the result comes after the end sequence.
    HeadlessGame game(Options(3, 60 * 60));
    const RunSummary s = game.Run();
    EXPECT_TRUE(s.end == "obstacle" || s.end == "hole") << s.Line();
    EXPECT_LT(s.frames, 60 * 60);
    EXPECT_GT(s.distance, 0);
}

}  // namespace
