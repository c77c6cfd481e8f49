// Which parts of a frame's draws can be left undrawn because later opaque draws hide them: on the software
// renderer every pixel costs, and a stage's sky, ground and far layers are largely covered by nearer opaque art.
//
// A draw is told by the pixels it may change (its bounds) and the pixels it overwrites whatever lies beneath
// (its cover: opaque art copied, a box filled in full alpha). A draw wholly inside a later draw's cover is left
// out; a draw that changes exactly the same pixels under a narrower clip (an unscaled copy, a box, a line of
// text) is cut to what no later cover hides, when what stays is a rectangle. Covers of a row of tiles (the
// same top and height, touching or overlapping) count as one. A cover hides only the draws before it. Nothing is cut that a later draw does not
// overwrite, so the frame's pixels stay those of drawing everything.
#pragma once

#include <cstddef>
#include <vector>

namespace backends::sdl {

// Output pixels from the top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool Contains(const PixelRect& r) const { return r.empty() || (x <= r.x && y <= r.y && right() >= r.right() && bottom() >= r.bottom()); }
    PixelRect Intersect(const PixelRect& r) const;
    bool operator==(const PixelRect&) const = default;
};

class OcclusionPlan {
public:
    struct Draw {
        PixelRect bounds;  // every pixel the draw may change, its clip applied
        PixelRect cover;   // pixels it overwrites whatever lies beneath; empty when it blends
        bool cuttable = false;  // under a narrower clip it changes exactly the same pixels within it
    };

    // Starts a new frame's plan, keeping the storage.
    void Clear();
    void Add(const Draw& draw) { draws_.push_back(draw); }
    // Works out what shows of every draw added, in the order they were added.
    void Solve();

    std::size_t size() const { return draws_.size(); }
    const Draw& draw(std::size_t i) const { return draws_[i]; }
    // After Solve: empty when nothing of draw i shows; else the part to draw (its bounds when it cannot be cut).
    const PixelRect& visible(std::size_t i) const { return visible_[i]; }
    std::size_t hiddenCount() const { return hidden_; }

private:
    void AddCover(PixelRect cover);

    std::vector<Draw> draws_;
    std::vector<PixelRect> visible_;
    std::vector<PixelRect> covers_;  // of the draws after the one being solved
    std::size_t hidden_ = 0;
};

}  // namespace backends::sdl
