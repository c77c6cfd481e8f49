// The desktop's SDL side: video, the window, its renderer (accelerated when there is one, else software;
// SDL_RENDER_DRIVER chooses), the render and audio backends, and the hooks a world needs from them.
//
// Order for a program: Open the desktop, hand render() and audio() to AddMediaServices while the world is
// set up, build the scenes, then RunDesktop (desktop_loop.h), which calls Attach.
#pragma once

#include <memory>
#include <string>

#include "backends/sdl/desktop_options.h"
#include "backends/sdl/font_set.h"
#include "backends/sdl/sdl_audio_backend.h"
#include "backends/sdl/sdl_render_backend.h"
#include "engine/core/world.h"

struct SDL_Renderer;
struct SDL_Window;

namespace backends::sdl {

class SdlDesktop {
public:
    // Null with an error when there is no display, no renderer or no fonts. No sound device is no error:
    // the audio backend then plays silently.
    static std::unique_ptr<SdlDesktop> Open(const DesktopOptions& options, std::string& error, const FontFiles& fonts = {});
    ~SdlDesktop();
    SdlDesktop(const SdlDesktop&) = delete;

    // Whether a window could be shown at all (an X or Wayland display, or a video driver asked for by
    // SDL_VIDEODRIVER): without one a program plays headless instead of failing to Open.
    static bool HasDisplay();
    SdlDesktop& operator=(const SdlDesktop&) = delete;

    SdlRenderBackend& render() { return *render_; }
    SdlAudioBackend& audio() { return *audio_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& rendererName() const { return rendererName_; }
    bool vsync() const { return vsync_; }
    int refreshRate() const;  // of the window's display; 60 when unknown

    // Draws the world into this window (its RenderSystem), sets its Screen to the window's pixels, finds
    // sprite art through its ResourceRegistry, and opens web addresses and shares texts through SDL (the
    // Application's URL opener and share handler).
    void Attach(engine::World& world);

private:
    SdlDesktop() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderBackend> render_;
    std::unique_ptr<SdlAudioBackend> audio_;
    std::string rendererName_;
    bool vsync_ = false;
    bool sdlStarted_ = false;
    bool ttfStarted_ = false;
    bool imageStarted_ = false;
};

}  // namespace backends::sdl
