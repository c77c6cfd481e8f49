// Frame times of the desktop loop, for the window benchmark: after a number of warm-up frames, the time each
// displayed frame took to make (events, logic, drawing, presenting; not the wait for the display), and the
// process's CPU time against the wall clock over the same frames. Storage is taken once, up front: the
// measured frames allocate nothing, and past its capacity the oldest times give way to the newest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace backends::sdl {

struct FrameTimes {
    std::int64_t frames = 0;  // measured frames (those kept, when more were measured than fit)
    double p50Ms = 0;
    double p99Ms = 0;
    double worstMs = 0;
    double cpuSeconds = 0;   // user and system time of every thread of the process
    double wallSeconds = 0;
    double coreShare() const { return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0; }  // 1 = one whole core
};

class FrameStats {
public:
    static constexpr std::size_t kCapacity = 1u << 16;

    explicit FrameStats(std::int64_t warmUpFrames);

    // Around each displayed frame's work: Begin before its events, End once it is presented.
    void BeginFrame();
    void EndFrame();

    std::int64_t seen() const { return seen_; }
    bool measuring() const { return seen_ > warmUp_; }
    FrameTimes Summary() const;
    // One line: "frame times: N frames after W warm-up: p50 … ms, p99 … ms, worst … ms; CPU … s in … s (…% of a core)".
    std::string Line() const;

    // Percentile (0..100) of frame times in ms, nearest rank; 0 when there are none.
    static double Percentile(std::vector<float> ms, double percent);

private:
    std::int64_t warmUp_;
    std::int64_t seen_ = 0;
    std::uint64_t frameStart_ = 0;  // performance counter at the current frame's start
    std::uint64_t wallStart_ = 0;   // at the first measured frame's start
    std::uint64_t wallEnd_ = 0;     // at the last measured frame's end
    double cpuStart_ = 0;
    double cpuEnd_ = 0;
    std::vector<float> ms_;
    std::size_t next_ = 0;  // where the next time goes once the storage is full
};

}  // namespace backends::sdl
