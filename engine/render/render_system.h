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
    // A resting screen (one the game says may rest: nothing moves on it but its own loops) draws every other
    // frame it would draw; the logic keeps its step. Ending the rest draws the next frame.
    void SetResting(bool resting);
    bool resting() const { return resting_; }
    // Every how many displayed frames one is drawn: the time's render interval, doubled while resting.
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
    bool resting_ = false;
};

}  // namespace engine
