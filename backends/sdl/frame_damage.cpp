/*
 * Holds the pixels to redraw as a list of rectangles, which Add and Take enlarge and Settle then
 * clips and makes disjoint. Until Settle runs they may overlap or reach outside the window.
 */
#include "backends/sdl/frame_damage.h"

#include <algorithm>

namespace backends::sdl {
namespace {

// Both must be non-empty: an empty one would still stretch the box to its position.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.right(), b.right()), y1 = std::max(a.bottom(), b.bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void FrameDamage::Add(const PixelRect& r) {
    if (r.empty()) return;
    for (const PixelRect& have : rects_)
        if (have.Contains(r)) return;
    rects_.push_back(r);
}

bool FrameDamage::Take(const PixelRect& bounds) {
    if (bounds.empty()) return false;
    bool grew = false;
    for (PixelRect& r : rects_) {
        // Damage already holding the draw is skipped, so repeating a call with the same bounds
        // returns false.
        if (r.Intersect(bounds).empty() || r.Contains(bounds)) continue;
        r = Union(r, bounds);
        grew = true;
    }
    return grew;
}

bool FrameDamage::JoinOverlapping() {
    bool joined = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
        for (std::size_t j = i + 1; j < rects_.size();) {
            if (rects_[i].Intersect(rects_[j]).empty()) {
                ++j;
                continue;
            }
            rects_[i] = Union(rects_[i], rects_[j]);
            rects_[j] = rects_.back();
            rects_.pop_back();
            joined = true;
            j = i + 1;  // the larger rect may now meet one already passed
        }
    }
    return joined;
}

void FrameDamage::Settle(const PixelRect& whole) {
    for (PixelRect& r : rects_) r = r.Intersect(whole);
    rects_.erase(std::remove_if(rects_.begin(), rects_.end(), [](const PixelRect& r) { return r.empty(); }), rects_.end());
    // A rect grown at index i may now meet one before i, which that pass won't revisit, so passes
    // repeat until none joins.
    while (JoinOverlapping()) {
    }
    // Being disjoint, the rects count no pixel twice. For a 100 × 100 whole, 5000 stays and 5001
    // becomes whole.
    if (rects_.size() > kMaxRects || area() * 2 > static_cast<std::int64_t>(whole.w) * whole.h) {
        rects_.clear();
        rects_.push_back(whole);
    }
}

std::int64_t FrameDamage::area() const {
    std::int64_t sum = 0;
    for (const PixelRect& r : rects_) sum += static_cast<std::int64_t>(r.w) * r.h;
    return sum;
}

}  // namespace backends::sdl
