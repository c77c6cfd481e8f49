/*
 * Times each frame between BeginFrame and EndFrame, skipping the warm-up, and keeps the results in
 * a ring of fixed capacity. CPU and wall time are instead taken as one span, from the first
 * measured BeginFrame to the latest EndFrame, so they include whatever passes between frames.
 * Summary reduces both to figures and Line prints them.
 */
#include "backends/sdl/frame_stats.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace backends::sdl {
namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Seconds(std::uint64_t ticks) { return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency()); }

}  // namespace

FrameStats::FrameStats(std::int64_t warmUpFrames) : warmUp_(std::max<std::int64_t>(0, warmUpFrames)) { ms_.reserve(kCapacity); }

void FrameStats::BeginFrame() {
    frameStart_ = SDL_GetPerformanceCounter();
    ++seen_;
    // True once only: with a warm-up of 2, at the third BeginFrame, the first for which
    // measuring() holds.
    if (seen_ == warmUp_ + 1) {
        wallStart_ = frameStart_;
        cpuStart_ = ProcessCpuSeconds();
    }
}

void FrameStats::EndFrame() {
    if (!measuring()) return;
    wallEnd_ = SDL_GetPerformanceCounter();
    cpuEnd_ = ProcessCpuSeconds();
    const float ms = static_cast<float>(Seconds(wallEnd_ - frameStart_) * 1000.0);
    if (ms_.size() < kCapacity) {
        ms_.push_back(ms);
    } else {
        // next_ starts at 0, the oldest entry, and moves on with each overwrite, so it stays on
        // the oldest.
        ms_[next_] = ms;
        next_ = (next_ + 1) % kCapacity;
    }
}

// Takes its own copy because nth_element reorders it; ms_ must keep its ring order.
double FrameStats::Percentile(std::vector<float> ms, double percent) {
    if (ms.empty()) return 0;
    const double rank = std::ceil(std::clamp(percent, 0.0, 100.0) / 100.0 * static_cast<double>(ms.size()));
    // Five times at 50 percent give rank 3, index 2. Percent 0 gives rank 0, raised to 1 so the
    // unsigned index cannot wrap.
    const std::size_t index = static_cast<std::size_t>(std::max(1.0, rank)) - 1;
    std::nth_element(ms.begin(), ms.begin() + static_cast<std::ptrdiff_t>(index), ms.end());
    return ms[index];
}

FrameTimes FrameStats::Summary() const {
    FrameTimes t;
    t.frames = static_cast<std::int64_t>(ms_.size());
    if (ms_.empty()) return t;
    t.p50Ms = Percentile(ms_, 50);
    t.p99Ms = Percentile(ms_, 99);
    t.worstMs = *std::max_element(ms_.begin(), ms_.end());
    t.cpuSeconds = cpuEnd_ - cpuStart_;
    t.wallSeconds = Seconds(wallEnd_ - wallStart_);
    return t;
}

std::string FrameStats::Line() const {
    const FrameTimes t = Summary();
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame times: %lld frames after %lld warm-up: p50 %.2f ms, p99 %.2f ms, worst %.2f ms; "
                  "CPU %.2f s in %.2f s (%.1f%% of a core)",
                  static_cast<long long>(t.frames), static_cast<long long>(warmUp_), t.p50Ms, t.p99Ms, t.worstMs,
                  t.cpuSeconds, t.wallSeconds, t.coreShare() * 100.0);
    return line;
}

}  // namespace backends::sdl
