#include "backends/sdl/occlusion_plan.h"

#include <algorithm>

namespace backends::sdl {
namespace {

// Cuts from r the band a cover takes off one of its sides: a cover as wide as r over its top or bottom, or as
// tall as r over its left or right. Anything else would leave a shape that is not a rectangle.
void Cut(PixelRect& r, const PixelRect& cover) {
    if (r.empty()) return;
    if (cover.x <= r.x && cover.right() >= r.right()) {
        if (cover.y <= r.y && cover.bottom() > r.y) {
            const int bottom = r.bottom();
            r.y = cover.bottom();
            r.h = bottom - r.y;
        } else if (cover.bottom() >= r.bottom() && cover.y < r.bottom()) {
            r.h = cover.y - r.y;
        }
    } else if (cover.y <= r.y && cover.bottom() >= r.bottom()) {
        if (cover.x <= r.x && cover.right() > r.x) {
            const int right = r.right();
            r.x = cover.right();
            r.w = right - r.x;
        } else if (cover.right() >= r.right() && cover.x < r.right()) {
            r.w = cover.x - r.x;
        }
    }
}

}  // namespace

PixelRect PixelRect::Intersect(const PixelRect& r) const {
    const int x0 = std::max(x, r.x), y0 = std::max(y, r.y);
    const int x1 = std::min(right(), r.right()), y1 = std::min(bottom(), r.bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void OcclusionPlan::Clear() {
    draws_.clear();
    visible_.clear();
    covers_.clear();
    hidden_ = 0;
}

void OcclusionPlan::AddCover(PixelRect cover) {
    // Joined with the covers of the same row it reaches; covers inside it go, and it goes inside a larger one.
    for (std::size_t i = 0; i < covers_.size();) {
        const PixelRect& other = covers_[i];
        if (other.Contains(cover)) return;
        const bool sameRow = other.y == cover.y && other.h == cover.h && other.x <= cover.right() && cover.x <= other.right();
        if (sameRow || cover.Contains(other)) {
            if (sameRow) {
                const int right = std::max(cover.right(), other.right());
                cover.x = std::min(cover.x, other.x);
                cover.w = right - cover.x;
            }
            covers_[i] = covers_.back();
            covers_.pop_back();
            i = 0;  // the larger cover may now reach others
            continue;
        }
        ++i;
    }
    covers_.push_back(cover);
}

void OcclusionPlan::Solve() {
    // From the last draw to the first: the covers gathered so far are those of later draws.
    covers_.clear();
    visible_.resize(draws_.size());
    hidden_ = 0;
    for (std::size_t i = draws_.size(); i-- > 0;) {
        PixelRect shown = draws_[i].bounds;
        // Two rounds: a cut by one cover can make another reach across what is left.
        for (int round = 0; round < 2 && !shown.empty(); ++round) {
            for (const PixelRect& cover : covers_) {
                if (cover.Contains(shown)) {
                    shown = {};
                    break;
                }
                if (draws_[i].cuttable) Cut(shown, cover);
            }
        }
        if (shown.empty()) ++hidden_;
        visible_[i] = shown;
        if (!draws_[i].cover.empty()) AddCover(draws_[i].cover);
    }
}

}  // namespace backends::sdl
