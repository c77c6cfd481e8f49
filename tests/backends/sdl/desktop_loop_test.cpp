// The desktop loop: fixed logic steps from displayed time at any display rate, the same run for the same
// input whatever the rate, screenshots of an exact logic frame, and the ways the loop ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/frame_accumulator.h"
#include "backends/sdl/png_file.h"
#include "engine/core/component.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_services.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/render/media_services.h"
#include "engine/render/render_system.h"
#include "tests/backends/sdl/sdl_fixture.h"

namespace sdltest {
namespace {

using backends::sdl::DesktopLoop;
using backends::sdl::FrameAccumulator;

// The running total is checked after each displayed frame against frame * 60 / rate in whole
// numbers, so neither drift nor a step that comes one frame early or late can hide. At 144 Hz,
// displayed frame 12 lands exactly on step 5, so rounding in the summed 1/144 s slices must not
// lose a step that is just due.
TEST(FrameAccumulatorTest, StepsFollowTheDisplayedTimeAtAnyRate) {
    struct Case {
        int rate;
        int maxSteps;
    };
    // The slowest rate here, 24 Hz, makes 2.5 steps due per displayed frame, so Advance returns 2
    // or 3. That stays under the cap of four, which is why no time may be dropped at these rates.
    for (const Case c : {Case{30, 4}, Case{60, 4}, Case{144, 4}, Case{240, 4}, Case{50, 4}, Case{24, 4}}) {
        FrameAccumulator accumulator(1.0 / 60);
        long total = 0;
        // Ten seconds of displayed time at each rate, long enough for a rounding error to add up
        // and show.
        for (long frame = 1; frame <= 10 * c.rate; ++frame) {
            total += accumulator.Advance(1.0 / c.rate);
            ASSERT_EQ(total, frame * 60 / c.rate) << c.rate << " Hz, displayed frame " << frame;
        }
        EXPECT_EQ(accumulator.dropped(), 0) << c.rate;
    }
}

TEST(FrameAccumulatorTest, ASlowDisplayRunsAtMostFourStepsAndDropsTheRest) {
    FrameAccumulator accumulator(1.0 / 60);
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(accumulator.Advance(0.1), 4);  // six steps due, four run
        // A tenth of a second is six steps of 1/60 s. Four run, and the two left over are reported
        // as dropped for this call alone, while dropped() below holds the sum over the ten calls.
        EXPECT_NEAR(accumulator.lastDropped(), 2.0 / 60, 1e-12);
    }
    EXPECT_NEAR(accumulator.dropped(), 20.0 / 60, 1e-9);
    // What stays behind after a drop is less than one step. A larger remainder would make the next
    // ordinary frame run extra steps.
    EXPECT_LT(accumulator.lag(), 1.0 / 60);
    // A hitch of seconds costs no burst of catching-up steps afterwards.
    EXPECT_EQ(accumulator.Advance(3.0), 4);
    // Of the 180 steps due in three seconds four ran, and the rest must be gone: one normal frame
    // afterwards is worth exactly one step.
    EXPECT_EQ(accumulator.Advance(1.0 / 60), 1);
    // Nothing, negative or not-a-number time runs nothing.
    EXPECT_EQ(accumulator.Advance(0), 0);
    EXPECT_EQ(accumulator.Advance(-1), 0);
    EXPECT_EQ(accumulator.Advance(std::nan("")), 0);
}

// Writes down what the game saw in every logic frame: the touches and where an object moved by time.
class Trace : public engine::Component {
public:
    std::vector<std::string> lines;

protected:
    // Runs once per logic frame, so entry i of lines belongs to frame i + 1. The text holds
    // everything the runs are compared by, which lets whole vectors be compared with ==.
    void Update() override {
        const auto& input = world().Get<engine::Input>();
        // Adds 3.5 / 60 a step, so x depends on the number and length of the logic steps. If the
        // display rate leaked into deltaTime, the traces would differ.
        x += 3.5f * world().time().deltaTime;
        std::string line = std::to_string(world().time().frameCount) + " x=" + std::to_string(x);
        for (int i = 0; i < input.touchCount(); ++i) {
            const engine::Touch& t = input.GetTouch(i);
            line += " " + std::to_string(t.fingerId) + ":" + std::string(engine::TouchPhaseName(t.phase)) + "@" +
                    std::to_string(static_cast<int>(t.position.x)) + "," + std::to_string(static_cast<int>(t.position.y));
        }
        lines.push_back(line);
    }

private:
    float x = 0;
};

class DesktopLoopTest : public DesktopTest {
protected:
    // The size has to be set before the base SetUp, because that is where the desktop is opened
    // with these options.
    void SetUp() override {
        // A small window: these tests count frames, not pixels.
        options.windowWidth = 320;
        options.windowHeight = 180;
        DesktopTest::SetUp();
    }

    // Must run before a loop is built on the world. The script is taken by value and moved into
    // the input services, so a caller that needs it for several worlds passes a copy each time.
    // The media services get pointers into the fixture's desktop; the worlds are locals of the
    // tests and are gone before TearDown closes it.
    void AddServices(engine::World& world, std::optional<engine::InputScript> script = std::nullopt) {
        if (script) engine::AddInputServices(world, std::move(*script));
        else engine::AddInputServices(world);
        engine::AddMediaServices(world, &desktop->render(), &desktop->audio());
    }

    // Returns a changed copy, so limits and file names set for one run do not carry over to the
    // next. With a virtual display, time advances by 1/rate per displayed frame, and step counts
    // do not depend on how fast the machine is.
    backends::sdl::DesktopOptions Virtual(int rate) const {
        backends::sdl::DesktopOptions o = options;
        o.virtualDisplay = true;
        o.displayFps = rate;
        return o;
    }
};

TEST_F(DesktopLoopTest, VirtualDisplaysOf30And60And144HzRunSixtyStepsASecond) {
    for (const int rate : {30, 60, 144}) {
        engine::World world;
        AddServices(world);
        backends::sdl::DesktopOptions o = Virtual(rate);
        // Two simulated seconds at any rate, hence the 120 logic frames expected below.
        o.displayFrameLimit = 2 * rate;
        DesktopLoop loop(world, *desktop, o);
        std::vector<int> perFrame;
        while (loop.RunFrame()) perFrame.push_back(loop.lastSteps());
        // RunFrame returns false for the frame that reaches the limit, although that frame has
        // run. Its steps are added here, or the last frame would be missing from the list.
        perFrame.push_back(loop.lastSteps());
        EXPECT_EQ(world.time().frameCount, 120) << rate << " Hz";
        EXPECT_EQ(loop.displayedFrames(), 2 * rate);
        // At 144 Hz many displayed frames run no logic step, and they are still drawn.
        EXPECT_EQ(world.Get<engine::RenderSystem>().framesDrawn(), 2 * rate) << "one drawing per displayed frame";
        const int most = *std::max_element(perFrame.begin(), perFrame.end());
        const int least = *std::min_element(perFrame.begin(), perFrame.end());
        // The most steps in a frame is 60 / rate rounded up, the least is it rounded down: 2 and 2
        // at 30 Hz, 1 and 1 at 60 Hz, 1 and 0 at 144 Hz. Steps are thus spread evenly, without
        // bursts.
        EXPECT_EQ(most, (60 + rate - 1) / rate) << rate;
        EXPECT_EQ(least, 60 / rate) << rate;
    }
}

// Nearest rank picks an existing time and never interpolates: the rank is percent / 100 * count
// rounded up, and at least 1. For three times at 50% that is 1.5, so rank 2; for a hundred times
// at 99.5% it is rank 100. An empty list gives 0.
TEST(FrameStatsTest, PercentilesAreNearestRankOfTheTimes) {
    using backends::sdl::FrameStats;
    struct Case {
        std::vector<float> ms;
        double percent;
        double expected;
    };
    std::vector<float> hundred;
    // Filled in falling order, so a percentile taken without sorting would come out wrong.
    for (int i = 100; i >= 1; --i) hundred.push_back(static_cast<float>(i));
    for (const Case& c : {Case{{}, 50, 0}, Case{{7}, 99, 7}, Case{{3, 1, 2}, 50, 2}, Case{{3, 1, 2}, 0, 1},
                          Case{{3, 1, 2}, 100, 3}, Case{hundred, 99, 99}, Case{hundred, 50, 50}, Case{hundred, 99.5, 100}})
        EXPECT_EQ(FrameStats::Percentile(c.ms, c.percent), c.expected) << c.ms.size() << " times, " << c.percent << "%";
}

TEST_F(DesktopLoopTest, FrameStatsTimeTheFramesAfterTheWarmUp) {
    engine::World world;
    AddServices(world);
    backends::sdl::DesktopOptions o = Virtual(60);
    // Thirty displayed frames less ten of warm-up leave the twenty that the summary must count.
    o.displayFrameLimit = 30;
    o.frameStatsWarmUp = 10;
    DesktopLoop loop(world, *desktop, o);
    EXPECT_EQ(loop.Run(), 0);
    ASSERT_NE(loop.frameStats(), nullptr);
    const backends::sdl::FrameTimes times = loop.frameStats()->Summary();
    EXPECT_EQ(times.frames, 20);
    // Measured times vary from run to run, so the checks cover their sign and order and no exact
    // values.
    EXPECT_GT(times.p50Ms, 0);
    EXPECT_LE(times.p50Ms, times.p99Ms);
    EXPECT_LE(times.p99Ms, times.worstMs);
    EXPECT_GT(times.wallSeconds, 0);
    EXPECT_NE(loop.frameStats()->Line().find("20 frames after 10 warm-up"), std::string::npos) << loop.frameStats()->Line();
}

TEST_F(DesktopLoopTest, TheSameRecordedInputGivesTheSameRunAtEveryDisplayRate) {
    // The first number of each line is the logic frame, not a displayed frame or a time. That is
    // what makes the replay independent of the display rate.
    const auto script = engine::InputScript::Parse(
        "5 0 100 200 began\n"
        "9 0 140 210 moved\n"
        "10 0 150 220 moved\n"
        "17 0 150 220 ended\n"
        "31 key space down\n"
        "33 key space up\n"
        "40 2 900 300 began\n"
        "41 2 900 300 ended\n");
    ASSERT_TRUE(script) << script.error.ToString();
    std::vector<std::vector<std::string>> runs;
    for (const int rate : {30, 60, 144}) {
        engine::World world;
        AddServices(world, *script.script);
        auto& trace = world.CreateObject("Trace").AddComponent<Trace>();
        backends::sdl::DesktopOptions o = Virtual(rate);
        // The run is limited by logic frames, so the traces have equal length although the rates
        // need different numbers of displayed frames to get there.
        o.logicFrameLimit = 60;
        backends::sdl::RunDesktop(world, *desktop, o);
        EXPECT_EQ(world.time().frameCount, 60);
        runs.push_back(trace.lines);
    }
    ASSERT_EQ(runs[0].size(), 60u);
    // Index 4 is logic frame 5: x is 5 * 3.5 / 60 = 0.291667, and the touch starts in the very
    // frame the script names. Fixed values here keep three equally wrong runs from passing.
    EXPECT_EQ(runs[0][4], "5 x=0.291667 0:began@100,200");
    EXPECT_EQ(runs[0][16], "17 x=0.991667 0:ended@150,220");
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], runs[2]);
}

// At 10 Hz six steps are due per displayed frame and four run, so ten frames give 40 steps. Game
// time, even unscaled, counts the steps run and reaches 40/60 s, while realtimeSinceStartup covers
// the full second.
TEST_F(DesktopLoopTest, ASlowDisplaySlowsTheGameButRealTimeKeepsToTheClock) {
    engine::World world;
    AddServices(world);
    backends::sdl::DesktopOptions o = Virtual(10);
    o.displayFrameLimit = 10;  // one simulated second
    backends::sdl::RunDesktop(world, *desktop, o);
    EXPECT_EQ(world.time().frameCount, 40);
    EXPECT_NEAR(world.time().unscaledTime, 40.0 / 60, 1e-9);
    EXPECT_NEAR(world.time().realtimeSinceStartup, 1.0, 1e-9);
}

TEST_F(DesktopLoopTest, ScreenshotShowsExactlyTheAskedLogicFrameEvenWhenFramesAreSkipped) {
    engine::World world;
    AddServices(world);
    // Seven is not a multiple of three, so the asked frame does not fall on the drawing interval
    // and the screenshot must still show it, not an older picture.
    world.time().renderFrameInterval = 3;
    // A bar as long as the frame count: 20 pixels a frame.
    world.Get<engine::RenderSystem>().SetUiPass([&world](engine::DrawList& out) {
        engine::QuadCommand bar;
        bar.position = {0, 60};
        // The pivot at the lower left corner pins the bar to x = 0, so it grows to the right only
        // and its right edge tells the frame number.
        bar.pivot = {0, 0};
        bar.size = {20.0f * static_cast<float>(world.time().frameCount), 40};
        bar.color = engine::Color::Hex(0xff00ff);
        out.Add(bar);
    });
    backends::sdl::DesktopOptions o = Virtual(60);
    o.screenshotFile = (folder / "frame7.png").string();
    o.screenshotAfterFrames = 7;
    EXPECT_EQ(backends::sdl::RunDesktop(world, *desktop, o), 0);
    EXPECT_EQ(world.time().frameCount, 7);
    std::string error;
    auto pixels = backends::sdl::ReadPng(o.screenshotFile, error);
    ASSERT_TRUE(pixels) << error;
    const Frame frame(std::move(*pixels));
    // At frame 7 the bar is 140 pixels long and covers x 0 to 139. Frame 6 would end at 120 and
    // fail this line; frame 8 would end at 160 and fail the next. Height 80 is the middle of the
    // bar, which spans 60 to 100.
    EXPECT_TRUE(Frame::Near(frame.At(139, 80), engine::Color::Hex(0xff00ff), 2));
    EXPECT_FALSE(Frame::Near(frame.At(141, 80), engine::Color::Hex(0xff00ff), 2));
}

TEST_F(DesktopLoopTest, AScreenshotThatCannotBeWrittenEndsWithAnError) {
    engine::World world;
    AddServices(world);
    backends::sdl::DesktopOptions o = Virtual(60);
    // The parent folder does not exist, so writing the file fails after the frame itself has run
    // normally.
    o.screenshotFile = (folder / "no-such-folder" / "shot.png").string();
    o.screenshotAfterFrames = 1;
    // The counts are shared by the whole process, so errors logged by earlier tests must be
    // cleared before exactly one is expected.
    engine::Log::ResetCounts();
    EXPECT_EQ(backends::sdl::RunDesktop(world, *desktop, o), 1);
    EXPECT_EQ(engine::Log::errorCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(o.screenshotFile));
}

// Asks to quit from inside logic frame 12. The world needs an Application service by then, because
// Update fetches it there.
class Quitter : public engine::Component {
protected:
    void Update() override {
        if (world().time().frameCount == 12) world().Get<engine::Application>().Quit();
    }
};

TEST_F(DesktopLoopTest, AScreenshotWhoseFrameIsNeverReachedEndsWithAnError) {
    struct Case {
        std::optional<long long> logicLimit;
        bool quitAt12;
    };
    // Both ways of stopping come before frame 30: a limit of 10 logic frames, and a game that
    // quits in frame 12. Either must give exit code 1, one logged error and no file, so that a
    // script waiting for the picture notices.
    for (const Case c : {Case{10, false}, Case{std::nullopt, true}}) {
        engine::World world;
        AddServices(world);
        world.AddService<engine::Application>(engine::ApplicationConfig{folder, {}, "test", "", "", false});
        if (c.quitAt12) world.CreateObject("Quitter").AddComponent<Quitter>();
        backends::sdl::DesktopOptions o = Virtual(60);
        o.screenshotFile = (folder / "late.png").string();
        o.screenshotAfterFrames = 30;
        if (c.logicLimit) o.logicFrameLimit = *c.logicLimit;
        engine::Log::ResetCounts();
        EXPECT_EQ(backends::sdl::RunDesktop(world, *desktop, o), 1);
        EXPECT_EQ(engine::Log::errorCount(), 1);
        EXPECT_FALSE(std::filesystem::exists(o.screenshotFile));
    }
}

TEST_F(DesktopLoopTest, TheGameQuittingOrTheWindowClosingEndsTheLoop) {
    {
        engine::World world;
        AddServices(world);
        world.AddService<engine::Application>(engine::ApplicationConfig{folder, {}, "test", "", "", false});
        world.CreateObject("Quitter").AddComponent<Quitter>();
        // At 30 Hz each displayed frame runs two steps, so step 12 is the second one of displayed
        // frame 6, and the loop has to end before step 13.
        backends::sdl::RunDesktop(world, *desktop, Virtual(30));
        EXPECT_EQ(world.time().frameCount, 12) << "no step after the one that asked to quit";
    }
    {
        engine::World world;
        AddServices(world);
        DesktopLoop loop(world, *desktop, Virtual(60));
        // One normal frame first, which runs one step at 60 Hz. It shows that the loop was going
        // before the event arrives.
        ASSERT_TRUE(loop.RunFrame());
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // The queued quit event is handled before any logic step of this frame, so the count stays
        // at 1. SDL_PushEvent copies the event, so the local variable need not outlive the call.
        EXPECT_FALSE(loop.RunFrame());
        EXPECT_EQ(world.time().frameCount, 1);
    }
}

TEST_F(DesktopLoopTest, SharingPutsTheTextOnTheClipboard) {
    engine::World world;
    AddServices(world);
    auto& app = world.AddService<engine::Application>(engine::ApplicationConfig{folder, {}, "test", "", "", false});
    // The loop is built after the application is added and before anything is shared. No frame is
    // run, so the text must reach the clipboard directly from ShareText.
    DesktopLoop loop(world, *desktop, Virtual(60));
    app.ShareText("floebolt:///?code=ABC123");
    // SDL allocates this string and the caller owns it, so it goes back through SDL_free and not
    // through free or delete.
    char* clipboard = SDL_GetClipboardText();
    EXPECT_STREQ(clipboard, "floebolt:///?code=ABC123");
    SDL_free(clipboard);
    EXPECT_EQ(app.lastSharedText(), "floebolt:///?code=ABC123");
}

TEST(SdlDesktopTest, WithoutADisplayOpeningFailsAndSaysToPlayHeadless) {
    // Copied into a string before the variable is removed, because the pointer from getenv may not
    // stay valid after unsetenv.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    // The test needs a real or virtual display when it starts; without one it fails here.
    EXPECT_TRUE(backends::sdl::SdlDesktop::HasDisplay());
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(backends::sdl::SdlDesktop::HasDisplay());
    std::string error;
    EXPECT_EQ(backends::sdl::SdlDesktop::Open({}, error), nullptr);
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    // The environment belongs to the whole process. DISPLAY is put back so that this last Open and
    // the tests that follow find the display again.
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_NE(backends::sdl::SdlDesktop::Open({}, error), nullptr) << error;
}

TEST(SdlDesktopTest, AnOpenGlDrawnOnTheCpuGivesWayToTheSoftwareRenderer) {
    // Xvfb's OpenGL is always Mesa's, on the CPU: left to choose, the desktop draws in software.
    const std::string asked = std::getenv("SDL_RENDER_DRIVER") ? std::getenv("SDL_RENDER_DRIVER") : "";
    unsetenv("SDL_RENDER_DRIVER");
    std::string error;
    backends::sdl::DesktopOptions options;
    options.hidden = true;
    options.virtualDisplay = true;
    auto desktop = backends::sdl::SdlDesktop::Open(options, error);
    // Restored before the assertion, since a failing ASSERT leaves the function at once and later
    // tests would then run without the requested driver.
    setenv("SDL_RENDER_DRIVER", asked.c_str(), 1);
    ASSERT_NE(desktop, nullptr) << error;
    EXPECT_EQ(desktop->rendererName(), "software");
}

TEST(DesktopOptionsTest, TakesItsOwnOptionsAndLeavesTheRestInOrder) {
    const auto a = backends::sdl::TakeDesktopArguments({"--seed", "4", "--window", "800x600", "--display-fps", "144",
                                                        "--virtual-display", "--screenshot", "out.png", "--after-frames",
                                                        "30", "--frame-stats", "600", "--draw-whole", "floebolt:///?code=X"});
    ASSERT_EQ(a.error, "");
    EXPECT_EQ(a.options.windowWidth, 800);
    EXPECT_EQ(a.options.windowHeight, 600);
    EXPECT_EQ(a.options.displayFps, 144);
    EXPECT_TRUE(a.options.virtualDisplay);
    EXPECT_EQ(a.options.screenshotFile, "out.png");
    EXPECT_EQ(a.options.screenshotAfterFrames, 30);
    EXPECT_EQ(a.options.frameStatsWarmUp, 600);
    EXPECT_TRUE(a.options.drawWhole);
    // Unknown options are passed on with their values and in their original order, so the
    // program's own parser can read them afterwards. The values of options taken here must not
    // appear.
    EXPECT_EQ(a.rest, (std::vector<std::string>{"--seed", "4", "floebolt:///?code=X"}));

    const auto defaults = backends::sdl::TakeDesktopArguments({});
    EXPECT_EQ(defaults.options.windowWidth, 1280);
    EXPECT_EQ(defaults.options.windowHeight, 720);
    EXPECT_EQ(defaults.options.title, "floebolt");
    // With no --display-fps given, a virtual display still needs a rate to advance its time by,
    // and falls back to 60.
    EXPECT_EQ(defaults.options.virtualRate(), 60);
    EXPECT_FALSE(defaults.options.drawWhole);
}

TEST(DesktopOptionsTest, MalformedValuesAreRefusedWithTheirName) {
    struct Case {
        std::vector<std::string> arguments;
        std::string mentions;
    };
    // Some cases are less plain than a missing value: 10x10 is well formed but still refused as a
    // window size, 800x600px shows that trailing text is not ignored, and --after-frames without
    // --screenshot is an error that names the missing option.
    for (const Case& c : {Case{{"--window", "800"}, "--window"}, Case{{"--window", "10x10"}, "--window"},
                          Case{{"--window", "800x600px"}, "--window"}, Case{{"--display-fps", "0"}, "--display-fps"},
                          Case{{"--display-fps", "fast"}, "--display-fps"}, Case{{"--display-fps"}, "needs a value"},
                          Case{{"--after-frames", "-1", "--screenshot", "a.png"}, "--after-frames"},
                          Case{{"--after-frames", "3"}, "--screenshot"}, Case{{"--screenshot", ""}, "--screenshot"},
                          Case{{"--frame-stats", "-3"}, "--frame-stats"}, Case{{"--frame-stats"}, "needs a value"}}) {
        const auto a = backends::sdl::TakeDesktopArguments(c.arguments);
        // Looks for the option's name or the key phrase and not the full message, so the wording
        // can change as long as the user still learns which argument was wrong.
        EXPECT_NE(a.error.find(c.mentions), std::string::npos) << c.arguments.front() << ": " << a.error;
    }
}

}  // namespace
}  // namespace sdltest
