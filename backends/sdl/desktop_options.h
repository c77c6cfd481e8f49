// How the desktop window runs: its size, the display rate, a simulated display for tests, and a
// screenshot taken after a number of logic frames. Parsed from the command line by TakeDesktopArguments,
// which leaves every option it does not know to the program's own parser.
//
//   --window WxH           window size (default 1280x720)
//   --display-fps N        pace displayed frames to N per second instead of the display's vsync
//   --virtual-display      displayed frames advance a simulated clock at the display rate (60 unless
//                          --display-fps), never waiting on the wall clock: the same run on any machine
//   --screenshot FILE      write a PNG of the window after --after-frames logic frames, then quit
//   --after-frames N       (default 1)
//   --hidden               no visible window (tests)
//   --frame-stats N        after N displayed frames of warm-up, time each frame's work and print p50, p99,
//                          the worst frame and the process's CPU share when the program ends (benchmarks)
//   --draw-whole           draw every command of every frame whole: nothing hidden left out, nothing kept
//                          from the last frame (the same pixels, at more cost: to check that they are)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace backends::sdl {

struct DesktopOptions {
    int windowWidth = 1280;
    int windowHeight = 720;
    std::string title = "floebolt";
    int displayFps = 0;                 // 0: follow the display (vsync), else pace to this rate
    bool virtualDisplay = false;        // simulated clock at displayFps (60 when 0)
    std::string screenshotFile;         // empty: none
    std::int64_t screenshotAfterFrames = 1;
    bool hidden = false;
    bool drawWhole = false;             // SdlRenderBackend::SetDrawLess(false)
    std::optional<std::int64_t> logicFrameLimit;    // quit after this many logic frames (e.g. --frames of main)
    std::optional<std::int64_t> displayFrameLimit;  // quit after this many displayed frames
    std::optional<std::int64_t> frameStatsWarmUp;   // time frames after this many displayed frames

    // The rate displayed frames are simulated at in virtual display mode.
    int virtualRate() const { return displayFps > 0 ? displayFps : 60; }
};

struct DesktopArguments {
    DesktopOptions options;
    std::vector<std::string> rest;  // the arguments not taken, in their order
    std::string error;              // empty when every desktop option was well formed
};

DesktopArguments TakeDesktopArguments(const std::vector<std::string>& arguments);

// The option lines for a usage text.
std::string DesktopUsage();

}  // namespace backends::sdl
