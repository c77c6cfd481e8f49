#include "backends/sdl/desktop_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "backends/sdl/png_file.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"

namespace backends::sdl {
namespace {

// A displayed frame longer than this (a debugger stop, a dragged window) counts as this long.
constexpr double kLongestFrame = 0.25;

}  // namespace

DesktopLoop::DesktopLoop(engine::World& world, SdlDesktop& desktop, DesktopOptions options)
    : world_(world),
      desktop_(desktop),
      options_(std::move(options)),
      input_(world, desktop.renderer()),
      accumulator_(world.time().fixedStep),
      render_(world.FindService<engine::RenderSystem>()),
      vsyncWaits_(desktop.vsync()) {
    if (options_.frameStatsWarmUp) stats_.emplace(*options_.frameStatsWarmUp);
    desktop_.Attach(world_);
}

double DesktopLoop::FrameSeconds() {
    engine::Time& time = world_.time();
    time.displayDriven = true;
    if (options_.virtualDisplay) {
        time.displaySeconds += 1.0 / options_.virtualRate();
        return 1.0 / options_.virtualRate();
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = lastCounter_ ? static_cast<double>(now - lastCounter_) / SDL_GetPerformanceFrequency() : 0.0;
    lastCounter_ = now;
    time.displaySeconds += seconds;  // the frame-rate label measures the wall clock, stalls included
    if (seconds <= kLongestFrame) return seconds;
    // The game does not catch up on a long stall, but real-time waits still see the wall clock.
    world_.time().realtimeSinceStartup += seconds - kLongestFrame;
    return kLongestFrame;
}

bool DesktopLoop::StepAllowed() const {
    const std::int64_t frame = world_.time().frameCount;
    if (!options_.screenshotFile.empty() && frame >= options_.screenshotAfterFrames) return false;
    if (options_.logicFrameLimit && frame >= *options_.logicFrameLimit) return false;
    const auto* app = world_.FindService<engine::Application>();
    return !(app && app->quitRequested());
}

bool DesktopLoop::RunFrame() {
    if (done_) return false;
    if (stats_) stats_->BeginFrame();
    world_.MakeCurrent();  // focus changes reach components before any step makes the world current
    input_.Poll();
    const auto* app = world_.FindService<engine::Application>();
    if (input_.quitRequested() || (app && app->quitRequested())) {
        done_ = true;
        return false;
    }

    lastSteps_ = 0;
    const int steps = accumulator_.Advance(FrameSeconds());
    // Dropped time still passed on the wall: real-time waits keep to it.
    world_.time().realtimeSinceStartup += accumulator_.lastDropped();
    for (int i = 0; i < steps && StepAllowed(); ++i) {
        world_.Step();
        ++steps_;
        ++lastSteps_;
    }
    ++displayed_;
    ++world_.time().displayedFrames;

    const bool screenshotDue = !options_.screenshotFile.empty() && world_.time().frameCount >= options_.screenshotAfterFrames;
    if (screenshotDue) {
        // The picture must show this very logic frame, so it is drawn now whatever the render interval says.
        const int interval = render_ ? render_->interval() : 1;
        bool drawn = false;
        for (int i = 0; i < interval && render_ && !drawn; ++i) drawn = render_->RenderFrame();
        if (!WriteScreenshot()) exitCode_ = 1;
        screenshotTaken_ = true;
        done_ = true;
        return false;
    }
    Draw();
    if (stats_) stats_->EndFrame();
    Pace();

    if ((options_.logicFrameLimit && world_.time().frameCount >= *options_.logicFrameLimit) ||
        (options_.displayFrameLimit && displayed_ >= *options_.displayFrameLimit) || (app && app->quitRequested())) {
        done_ = true;
        return false;
    }
    return true;
}

void DesktopLoop::Draw() {
    if (!render_ || !render_->RenderFrame()) desktop_.render().PresentAgain();
}

bool DesktopLoop::WriteScreenshot() {
    engine::PixelBuffer pixels;
    if (!desktop_.render().ReadPixels(pixels)) {
        engine::Log::Error("screenshot: no frame was drawn");
        return false;
    }
    const std::string error = WritePng(pixels, options_.screenshotFile);
    if (!error.empty()) {
        engine::Log::Error("screenshot: " + error);
        return false;
    }
    engine::Log::Info("screenshot written: " + options_.screenshotFile + " after " +
                      std::to_string(world_.time().frameCount) + " logic frames");
    return true;
}

void DesktopLoop::Pace() {
    if (options_.virtualDisplay) return;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    const int refresh = desktop_.refreshRate();
    // Some drivers claim vsync and never wait (software GL, remote displays): frames coming much faster
    // than the display refreshes give that away, and a timer paces from then on.
    if (options_.displayFps == 0 && vsyncWaits_) {
        const std::uint64_t now = SDL_GetPerformanceCounter();
        const bool fast = lastPresent_ && (now - lastPresent_) * refresh * 2 < frequency;
        fastFrames_ = fast ? fastFrames_ + 1 : 0;
        lastPresent_ = now;
        if (fastFrames_ >= 30) {
            vsyncWaits_ = false;
            engine::Log::Info("desktop: vsync does not wait for the display; pacing with a timer");
        }
    }
    // A chosen rate always waits; otherwise vsync paces, and the game's target frame rate (when below the
    // display's) or a display without working vsync waits here.
    int rate = options_.displayFps;
    if (rate == 0) {
        const int target = world_.time().targetFrameRate;
        if (vsyncWaits_) rate = target > 0 && target < refresh ? target : 0;
        else rate = target > 0 ? std::min(target, refresh) : refresh;
    }
    if (rate <= 0) return;
    const std::uint64_t period = frequency / static_cast<std::uint64_t>(rate);
    std::uint64_t now = SDL_GetPerformanceCounter();
    if (nextDeadline_ == 0 || now > nextDeadline_ + period) nextDeadline_ = now;  // start, or fell behind
    nextDeadline_ += period;
    // One sleep to the deadline, to the nanosecond the system allows: the last part of a millisecond is
    // slept too, not spun away.
    while (now < nextDeadline_) {
        const auto wait = std::chrono::nanoseconds((nextDeadline_ - now) * 1000000000 / frequency);
        std::this_thread::sleep_for(wait);
        now = SDL_GetPerformanceCounter();
    }
}

int DesktopLoop::Run() {
    while (RunFrame()) {
    }
    // A screenshot asked for and never taken is a failure, not a quiet success.
    if (!options_.screenshotFile.empty() && !screenshotTaken_) {
        engine::Log::Error("screenshot: the game ended after " + std::to_string(world_.time().frameCount) +
                           " logic frames, before frame " + std::to_string(options_.screenshotAfterFrames) +
                           "; nothing was written to " + options_.screenshotFile);
        exitCode_ = 1;
    }
    if (stats_) {
        std::printf("%s; renderer %s\n", stats_->Line().c_str(), desktop_.rendererName().c_str());
        std::fflush(stdout);
    }
    return exitCode_;
}

int RunDesktop(engine::World& world, SdlDesktop& desktop, const DesktopOptions& options) {
    DesktopLoop loop(world, desktop, options);
    return loop.Run();
}

}  // namespace backends::sdl
