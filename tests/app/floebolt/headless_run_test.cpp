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
#include "game/run/run_seeds.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_manager.h"

namespace {

// Plays seeded headless games and compares their summaries, recorded texts and runner positions.
// Options sets the seed, frame limit and folders; a test then adds autoplay, a script or recording
// before it builds a HeadlessGame, and either calls Run or steps the frames itself. Limits are
// written as seconds times 60 frames. The data folder is one fixed temporary path, so tests
// running in parallel processes would share it. The last test needs no game and checks only the
// recording's text form.
HeadlessOptions Options(std::uint64_t seed, long long frames) {
    HeadlessOptions o;
    o.seed = seed;
    o.frameLimit = frames;
    o.contentFolder = FLOEBOLT_CONTENT_DIR;
    o.dataFolder = (std::filesystem::temp_directory_path() / "floebolt-headless-run-test").string();
    return o;
}

TEST(HeadlessRun, TheBotRunsTwoMinutesOfSeedSevenFarAndScores) {
    // The count runs on across tests in the process, so only its change during this run matters.
    const int errors = engine::Log::errorCount();
    HeadlessOptions o = Options(7, 120 * 60);
    o.autoplay = true;
    HeadlessGame game(o);
    const RunSummary s = game.Run();
    EXPECT_GT(s.distance, 400) << s.Line();
    EXPECT_GT(s.score, 0u) << s.Line();
    // All 7200 frames must be played: a run that ends early reports fewer.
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
    // The script is the replay's input; autoplay is not switched on here.
    replay.script = parsed.recording->script;
    replay.record = true;
    HeadlessGame again(replay);
    EXPECT_EQ(again.Run(), original) << original.Line();
    // Both texts are given the same summary, so a mismatch points to the recorded input and not to
    // the result.
    EXPECT_EQ(again.RecordingText(original), text) << "the replay sees the same touches in the same frames";
}

TEST(HeadlessRun, ScriptedTouchesPlayTheRunAndTheSummaryNamesTheEnd) {
    // Nobody taps: the first obstacle ends the run, and the result comes after the end sequence.
    HeadlessGame game(Options(3, 60 * 60));
    const RunSummary s = game.Run();
    EXPECT_TRUE(s.end == "obstacle" || s.end == "hole") << s.Line();
    // Stopping short of the 3600-frame limit shows that the run ended by itself.
    EXPECT_LT(s.frames, 60 * 60);
    EXPECT_GT(s.distance, 0);
}

// A recording replayed alone on a fresh game, as the replay of a verified run does: the replay's own
// recording of the run.
std::optional<RunRecording> Replay(const RunRecording& recording, const std::string& folder) {
    HeadlessOptions o = Options(recording.seed, recording.frames.value_or(60 * 60));
    o.dataFolder = (std::filesystem::temp_directory_path() / folder).string();
    std::filesystem::remove_all(o.dataFolder);
    o.Replay(recording);
    HeadlessGame replay(o);
    replay.Run();
    return replay.RunRecordingOf();
}

// Every way a run is played keeps a recording that replays alone to the same run: the bot on the default
// screen and on a window's screen of another size, nobody touching until an obstacle, the start button
// pressed at a moment of the player's choosing, and the second run of a launch (whose seed and stage owe
// nothing to the first run).
TEST(HeadlessRun, EveryRunKeepsARecordingThatReplaysAloneToTheSameRun) {
    enum class Way { Bot, BotOnSmallScreen, NobodyTouches, StartButton, SecondRun, SecondRunOnTheStartButton, FocusLost };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case c : {Case{"bot", Way::Bot}, Case{"bot on 800x600", Way::BotOnSmallScreen},
                         Case{"nobody touches", Way::NobodyTouches}, Case{"start button", Way::StartButton},
                         Case{"second run", Way::SecondRun},
                         Case{"second run on the start button", Way::SecondRunOnTheStartButton},
                         Case{"the focus lost, the run resumed on the pause panel", Way::FocusLost}}) {
        SCOPED_TRACE(c.name);
        HeadlessOptions o = Options(21, 30 * 60);
        std::filesystem::remove_all(o.dataFolder);
        o.autoplay = c.way != Way::NobodyTouches && c.way != Way::StartButton;
        if (c.way == Way::BotOnSmallScreen) o.screen = RunRecording::ScreenSize{800, 600};
        const bool startButton = c.way == Way::StartButton || c.way == Way::SecondRunOnTheStartButton;
        if (startButton) o.startFrame = 1 << 30;  // only the button starts the run
        HeadlessGame played(o);
        const auto pressStartAt = [&](long long frame) {
            while (played.world().time().frameCount - GameFlowManager::Instance().recorder().sceneFrame() < frame)
                played.Step();
            UIManager::Instance().StartGame();
            for (int i = 0; i < 30 * 60 && !GameFlowManager::Instance().isResultShown(); ++i) played.Step();
        };
        if (c.way == Way::StartButton) {
            ASSERT_FALSE(played.Open());
            pressStartAt(137);
        } else if (c.way == Way::FocusLost) {
            // The window loses the focus in the middle of the run (the run pauses), the player comes back
            // and taps the pause panel's resume button.
            ASSERT_FALSE(played.Open());
            for (int i = 0; i < 600; ++i) played.Step();
            played.world().BroadcastApplicationFocus(false);
            for (int i = 0; i < 90; ++i) played.Step();
            ASSERT_EQ(played.world().time().timeScale, 0) << "paused";
            const engine::GameObject* resume = played.world().Find("Resume");
            ASSERT_NE(resume, nullptr);
            const engine::Rect button = resume->GetComponent<engine::RectTransform>()->screenRect();
            const engine::Vector2 at{button.x + button.width / 2, button.y + button.height / 2};
            auto& input = played.world().Get<engine::Input>();
            input.BeginTouch(5, at);
            for (int i = 0; i < 3; ++i) played.Step();
            input.EndTouch(5, at);
            for (int i = 0; i < 20 * 60 && !GameFlowManager::Instance().isResultShown(); ++i) played.Step();
            EXPECT_EQ(played.world().time().timeScale, 1) << "resumed";
        } else {
            played.Run();
        }
        if (c.way == Way::SecondRun || c.way == Way::SecondRunOnTheStartButton) {
            played.FinishRun();
            if (c.way == Way::SecondRun) {
                played.RunAgain(25 * 60);
            } else {
                played.world().LoadSceneNow(1);
                pressStartAt(211);
            }
        }
        const std::optional<RunRecording> original = played.RunRecordingOf();
        ASSERT_TRUE(original);
        EXPECT_TRUE(RunRecording::IsContentVersion(original->content)) << original->content;
        EXPECT_FALSE(original->end.empty());
        if (c.way == Way::SecondRun || c.way == Way::SecondRunOnTheStartButton) {
            EXPECT_NE(original->seed, 21u) << "a later run of the launch has a seed of its own";
        }
        if (startButton) {
            EXPECT_GT(original->startFrame(), 137) << "the run began after the start sequence";
        }
        if (c.way != Way::NobodyTouches && c.way != Way::StartButton) {
            EXPECT_FALSE(original->script.empty());
        }
        if (c.way == Way::FocusLost) {
            EXPECT_EQ(original->pauses.size(), 1u);
        }

        const std::optional<RunRecording> replayed = Replay(*original, "floebolt-headless-replay-test");
        ASSERT_TRUE(replayed);
        EXPECT_EQ(replayed->ToText(), original->ToText());
    }
}

TEST(RunSeeds, TheFirstRunTakesTheLaunchSeedALaterOneItsOwnAndASetSeedWinsOnce) {
    RunSeeds seeds(7);
    EXPECT_EQ(seeds.TakeNext(), 7u);
    const std::uint64_t second = seeds.TakeNext();
    EXPECT_NE(second, 7u);
    seeds.SetNext(20270101);
    EXPECT_EQ(seeds.TakeNext(), 20270101u);
    const std::uint64_t after = seeds.TakeNext();
    EXPECT_NE(after, 20270101u);
    EXPECT_NE(after, second);
    RunSeeds again(7);
    again.TakeNext();
    EXPECT_EQ(again.TakeNext(), second) << "a launch's later seeds follow from its seed";
}

}  // namespace
