/*
 * Each call to RenderFrame either skips, leaving the last list as it was, or rebuilds the one
 * reused list and submits it if a backend is set.
 */
#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/input/screen.h"
#include "engine/render/quality_settings.h"

namespace engine {

RenderSystem::RenderSystem(World& world, RenderBackend* backend) : world_(world), backend_(backend) {
    list_.Reserve(1024);
}

int RenderSystem::interval() const { return std::max(1, world_.time().renderFrameInterval) * rest_; }

void RenderSystem::SetRest(int slowdown) {
    slowdown = std::max(1, slowdown);
    // Repeating the same value must not reset the count, or a caller setting it every frame would
    // have every frame drawn.
    if (slowdown == rest_) return;
    rest_ = slowdown;
    calls_ = 0;  // the next frame is drawn: at once when waking, and the rest counts from there
}

bool RenderSystem::RenderFrame() {
    // With a render interval of 2 and a rest of 2, calls 0, 4 and 8 draw.
    if (calls_++ % interval() != 0) return false;
    const Screen screen = Screen::Of(world_);
    const QualitySettings* quality = world_.FindService<QualitySettings>();
    builder_.Build(world_, {static_cast<float>(screen.width), static_cast<float>(screen.height)},
                   quality ? quality->antiAliasing() : 0, list_);
    if (backend_) Submit(list_, *backend_);
    ++framesDrawn_;
    return true;
}

}  // namespace engine
