// What of the window must be drawn again from one frame to the next, for a renderer whose window image keeps
// the last frame (SDL's software renderer): the frame's draws are matched in order with the last frame's
// (a longest common run, after the same first and last draws are set aside), and every draw that is in one
// frame only damages the pixels it may change. Where the damage meets a draw that cannot be cut by a clip (a
// stretched or turned picture), the damage grows to take that draw whole. Overlapping damage is joined, so
// no pixel is drawn twice; a frame whose damage is large or scattered is simply drawn whole.
//
// Pixels outside the damage are those of the last frame, drawn by the same draws in the same order: drawing
// only the damage, each draw clipped to it, gives the pixels of drawing the whole frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "backends/sdl/occlusion_plan.h"

namespace backends::sdl {

class FrameDamage {
public:
    static constexpr std::size_t kMaxRects = 12;
    static constexpr std::size_t kMaxMatched = 512;  // draws between the same first and last ones

    // Marks which of the last frame's draws (lastCount) and this frame's (count) have a partner in the other,
    // equal(last, now) telling whether two draws change the same pixels the same way. False when the frames
    // differ in too many draws to match: draw everything.
    template <class Equal>
    bool Match(std::size_t lastCount, std::size_t count, Equal&& equal);
    bool matchedLast(std::size_t i) const { return lastMatched_[i] != 0; }
    bool matched(std::size_t i) const { return matched_[i] != 0; }

    // The damage, in output pixels.
    void Clear() { rects_.clear(); }
    void Add(const PixelRect& r);
    // Grows the damage to hold a draw whole that it meets. True when it grew.
    bool Take(const PixelRect& bounds);
    // Joins overlapping damage; when there is more than kMaxRects or it covers more than half of whole, the
    // damage becomes whole.
    void Settle(const PixelRect& whole);
    std::span<const PixelRect> rects() const { return rects_; }
    std::int64_t area() const;

private:
    bool JoinOverlapping();

    std::vector<PixelRect> rects_;
    std::vector<std::uint8_t> lastMatched_, matched_;
    std::vector<std::uint16_t> lengths_;  // the common-run table, kept between frames
};

template <class Equal>
bool FrameDamage::Match(std::size_t lastCount, std::size_t count, Equal&& equal) {
    lastMatched_.assign(lastCount, 0);
    matched_.assign(count, 0);
    std::size_t head = 0;
    while (head < lastCount && head < count && equal(head, head)) lastMatched_[head] = matched_[head] = 1, ++head;
    std::size_t tail = 0;
    while (tail < lastCount - head && tail < count - head && equal(lastCount - 1 - tail, count - 1 - tail)) {
        lastMatched_[lastCount - 1 - tail] = matched_[count - 1 - tail] = 1;
        ++tail;
    }
    const std::size_t n = lastCount - head - tail, m = count - head - tail;
    if (n == 0 || m == 0) return true;
    if (n > kMaxMatched || m > kMaxMatched) return false;
    // lengths_[i][j]: the longest common run of the last frame's draws from head + i and this one's from head + j.
    const std::size_t width = m + 1;
    lengths_.assign((n + 1) * width, 0);
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lengths_[i * width + j] = equal(head + i, head + j)
                                          ? static_cast<std::uint16_t>(lengths_[(i + 1) * width + j + 1] + 1)
                                          : std::max(lengths_[(i + 1) * width + j], lengths_[i * width + j + 1]);
    for (std::size_t i = 0, j = 0; i < n && j < m;) {
        if (equal(head + i, head + j)) {
            lastMatched_[head + i] = matched_[head + j] = 1;
            ++i, ++j;
        } else if (lengths_[(i + 1) * width + j] >= lengths_[i * width + j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    return true;
}

}  // namespace backends::sdl
