// Draws the world: once per displayed frame the loop calls RenderFrame, which builds the frame's draw list
// (world, then the UI pass) and plays it on the backend. Honours Time::renderFrameInterval by drawing only
// every n-th call.
#pragma once

#include "engine/core/world.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_list_builder.h"
#include "engine/render/render_backend.h"

namespace engine {

class RenderSystem : public WorldService {
public:
    // backend may be null: frames are still built (tests, benchmarks) but shown nowhere.
    RenderSystem(World& world, RenderBackend* backend);

    RenderBackend* backend() const { return backend_; }
    void SetBackend(RenderBackend* backend) { backend_ = backend; }
    void SetUiPass(DrawListBuilder::UiPass pass) { builder_.SetUiPass(std::move(pass)); }

    // Call after the frame's logic steps. Returns false when this displayed frame is skipped.
    bool RenderFrame();
    // A resting screen (one the game says may rest: nothing moves on it but its own loops) draws one frame in
    // `slowdown` of those it would draw (1: awake); the logic keeps its step. Waking draws the next frame.
    void SetRest(int slowdown);
    void SetResting(bool resting) { SetRest(resting ? 2 : 1); }
    bool resting() const { return rest_ > 1; }
    int rest() const { return rest_; }
    // Every how many displayed frames one is drawn: the time's render interval, times the rest's slowdown.
    int interval() const;

    const DrawList& lastFrame() const { return list_; }
    const DrawListBuilder& builder() const { return builder_; }
    std::int64_t framesDrawn() const { return framesDrawn_; }

private:
    World& world_;
    RenderBackend* backend_;
    DrawListBuilder builder_;
    DrawList list_;
    std::int64_t calls_ = 0;
    std::int64_t framesDrawn_ = 0;
    int rest_ = 1;
};

}  // namespace engine
