/*
 * Replays a recorded draw list on a backend, turning each command into the matching virtual call.
 */
#include "engine/render/render_backend.h"

namespace engine {
namespace {

// std::visit picks the overload by the type the command holds, so a new kind of draw command needs
// its own overload here.
struct Dispatch {
    RenderBackend& backend;
    void operator()(const ClearCommand& c) const { backend.Clear(c.color); }
    void operator()(const QuadCommand& c) const { backend.DrawQuad(c); }
    void operator()(const RoundedRectCommand& c) const { backend.DrawRoundedRect(c); }
    void operator()(const TextCommand& c) const { backend.DrawText(c); }
    void operator()(const ClipCommand& c) const { backend.SetClip(c); }
};

}  // namespace

void Submit(const DrawList& list, RenderBackend& backend) {
    backend.BeginFrame({list.screenSize(), list.antiAliasing()});
    const Dispatch dispatch{backend};
    for (const DrawCommand& command : list.commands()) std::visit(dispatch, command);
    backend.EndFrame();
}

}  // namespace engine
