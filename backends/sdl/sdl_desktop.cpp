#include "backends/sdl/sdl_desktop.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/input/screen.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/render/render_system.h"
#include "engine/res/resource_registry.h"

namespace backends::sdl {
namespace {

// The name of the OpenGL renderer of this display when it draws on the CPU (Mesa's llvmpipe, softpipe or
// swrast), else empty. Asked of a hidden window of its own, before the game's window has a renderer.
std::string CpuOpenGl() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int kGlRenderer = 0x1F01;
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr) name = reinterpret_cast<const char*>(text);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (name.find(cpu) != std::string::npos) return name;
    return {};
}

SDL_Renderer* CreateRenderer(SDL_Window* window, bool vsync) {
    // SDL_RENDER_DRIVER, when set, names the driver; otherwise the first accelerated one, else software.
    // An OpenGL that draws on the CPU is no acceleration: it spreads each frame over every core and costs
    // several times SDL's own software renderer, so that one draws instead.
    const Uint32 wanted = SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    const char* asked = SDL_getenv("SDL_RENDER_DRIVER");
    if (!(asked && *asked)) {
        if (const std::string cpu = CpuOpenGl(); !cpu.empty()) {
            engine::Log::Info("desktop: OpenGL here draws on the CPU (" + cpu + "); drawing with the software renderer");
            return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, wanted | SDL_RENDERER_ACCELERATED)) return renderer;
    engine::Log::Info(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<SdlDesktop> SdlDesktop::Open(const DesktopOptions& options, std::string& error, const FontFiles& fonts) {
    std::unique_ptr<SdlDesktop> desktop(new SdlDesktop());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open the display: ") + SDL_GetError() + " (without a display, run with --headless)";
        return nullptr;
    }
    desktop->sdlStarted_ = true;
    // Without a display SDL may pick a driver that draws nowhere; only take one when it was asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && driver == asked)) {
        error = "no display to open a window on (video driver " + driver + "); set DISPLAY or run with --headless";
        return nullptr;
    }
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return nullptr;
    }
    desktop->ttfStarted_ = true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = std::string("cannot start the PNG library: ") + IMG_GetError();
        return nullptr;
    }
    desktop->imageStarted_ = true;

    // A click that brings the window to the front is also a touch, as a tap on a phone would be.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The software renderer shows its frames through the window system's own image (shared memory on X11),
    // not through a texture of a second, OpenGL renderer: where OpenGL itself runs on the CPU that doubles
    // the cost of every frame. The environment may still ask otherwise (SDL_FRAMEBUFFER_ACCELERATION).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    desktop->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.windowWidth, options.windowHeight, flags);
    if (!desktop->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    // A chosen display rate or a simulated display paces itself; otherwise the display's refresh does.
    const bool wantVsync = options.displayFps == 0 && !options.virtualDisplay;
    desktop->renderer_ = CreateRenderer(desktop->window_, wantVsync);
    if (!desktop->renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(desktop->renderer_, &info);
    desktop->rendererName_ = info.name ? info.name : "";
    // The software renderer reports vsync whether asked or not, and never waits for the display.
    desktop->vsync_ = wantVsync && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;

    desktop->render_ = SdlRenderBackend::Create(desktop->renderer_, fonts, error);
    if (!desktop->render_) return nullptr;
    desktop->render_->SetDrawLess(!options.drawWhole);
    desktop->audio_ = std::make_unique<SdlAudioBackend>();
    desktop->audio_->Open({});
    engine::Log::Info("desktop: renderer " + desktop->rendererName_ + (desktop->vsync_ ? " with vsync" : "") +
                      (desktop->audio_->isOpen() ? ", sound on" : ", no sound"));
    return desktop;
}

// Looks at the environment alone, so it can be called before SDL starts. A variable set to an
// empty string does not count, and true does not promise that Open will succeed.
bool SdlDesktop::HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = SDL_getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// Takes things down in the reverse order of Open: the backends while SDL still runs, the renderer
// before its window, and the libraries last. The flags skip a library that never started.
SdlDesktop::~SdlDesktop() {
    audio_.reset();
    render_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (imageStarted_) IMG_Quit();
    if (ttfStarted_) TTF_Quit();
    if (sdlStarted_) SDL_Quit();
}

int SdlDesktop::refreshRate() const {
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when the display does not specify one, which also falls back to 60.
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

void SdlDesktop::Attach(engine::World& world) {
    if (auto* renderSystem = world.FindService<engine::RenderSystem>()) renderSystem->SetBackend(render_.get());
    else engine::Log::Warning("desktop: the world has no RenderSystem; nothing will be drawn");

    // An existing Screen is reused, so code already holding it sees the new size. If the size
    // cannot be read, or is zero, the Screen keeps its values.
    engine::Screen* screen = world.FindService<engine::Screen>();
    if (!screen) screen = &world.AddService<engine::Screen>();
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && width > 0 && height > 0) {
        screen->width = width;
        screen->height = height;
    }

    // The callback holds the world by reference, so the world must be alive whenever the render
    // backend looks up a sprite. The registry is found anew on each call, so one added after
    // attaching is still used. An unknown name gives an empty path.
    render_->SetSpriteFileLookup([&world](std::string_view name) -> std::filesystem::path {
        const auto* registry = world.FindService<engine::ResourceRegistry>();
        const engine::Sprite* sprite = registry ? registry->FindSprite(name) : nullptr;
        return sprite ? sprite->file : std::filesystem::path();
    });

    if (auto* app = world.FindService<engine::Application>()) {
        app->SetUrlOpener([](const std::string& address) {
            // Success means SDL passed the address on to the system, not that a page has opened.
            if (SDL_OpenURL(address.c_str()) == 0) return true;
            engine::Log::Warning("cannot open " + address + ": " + SDL_GetError());
            return false;
        });
        // Sharing on the desktop replaces whatever text the clipboard held.
        app->SetShareHandler([](const std::string& text) {
            if (SDL_SetClipboardText(text.c_str()) == 0)
                engine::Log::Info("shared to the clipboard: " + text);
            else
                engine::Log::Warning(std::string("cannot share to the clipboard: ") + SDL_GetError());
        });
    }
}

}  // namespace backends::sdl
