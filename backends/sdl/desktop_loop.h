// The desktop's run loop. Each displayed frame: read the window's events, run the logic steps the frame's
// time allows (World::Step at the fixed step, at most four, dropping time beyond), draw through the world's
// RenderSystem (every renderFrameInterval-th displayed frame; the others show the last frame again), and
// wait for the display (vsync, or a chosen --display-fps). In virtual-display mode a displayed frame is
// exactly 1 / rate seconds of a simulated clock, so a test at 144 Hz does not depend on the machine.
//
// What a program calls:
//     auto desktop = backends::sdl::SdlDesktop::Open(options, error);
//     engine::AddInputServices(world);
//     engine::AddMediaServices(world, &desktop->render(), &desktop->audio());
//     … platform services, scenes, world.LoadSceneNow(0) …
//     return backends::sdl::RunDesktop(world, *desktop, options);
#pragma once

#include <cstdint>
#include <optional>

#include "backends/sdl/desktop_options.h"
#include "backends/sdl/frame_accumulator.h"
#include "backends/sdl/frame_stats.h"
#include "backends/sdl/sdl_desktop.h"
#include "backends/sdl/sdl_input.h"
#include "engine/core/world.h"

namespace engine {
class RenderSystem;
}

namespace backends::sdl {

class DesktopLoop {
public:
    // Attaches the desktop to the world (SdlDesktop::Attach).
    DesktopLoop(engine::World& world, SdlDesktop& desktop, DesktopOptions options);

    // Runs displayed frames until the window closes, the game quits, a limit is reached or the screenshot
    // is written. Returns the exit code: 0, or 1 when the screenshot could not be written or its frame was
    // never reached.
    int Run();
    // One displayed frame; false once the loop is over.
    bool RunFrame();

    std::int64_t displayedFrames() const { return displayed_; }
    std::int64_t logicSteps() const { return steps_; }
    int lastSteps() const { return lastSteps_; }  // logic steps of the last displayed frame
    const FrameAccumulator& accumulator() const { return accumulator_; }
    SdlInput& input() { return input_; }
    const FrameStats* frameStats() const { return stats_ ? &*stats_ : nullptr; }  // with --frame-stats
    int exitCode() const { return exitCode_; }

private:
    double FrameSeconds();
    bool StepAllowed() const;
    void Draw();
    bool WriteScreenshot();
    void Pace();

    engine::World& world_;
    SdlDesktop& desktop_;
    DesktopOptions options_;
    SdlInput input_;
    FrameAccumulator accumulator_;
    engine::RenderSystem* render_;
    std::optional<FrameStats> stats_;
    std::uint64_t lastCounter_ = 0;  // performance counter at the last displayed frame
    std::uint64_t nextDeadline_ = 0; // when the next displayed frame is due, with a chosen rate
    std::uint64_t lastPresent_ = 0;  // performance counter after the last frame's pacing
    bool vsyncWaits_ = false;        // the renderer's vsync, until frames show that it does not wait
    int fastFrames_ = 0;             // frames in a row shown much faster than the display refreshes
    std::int64_t displayed_ = 0;
    std::int64_t steps_ = 0;
    int lastSteps_ = 0;
    int exitCode_ = 0;
    bool done_ = false;
    bool screenshotTaken_ = false;
};

// Runs the world in the desktop window until it ends; returns the program's exit code.
int RunDesktop(engine::World& world, SdlDesktop& desktop, const DesktopOptions& options);

}  // namespace backends::sdl
