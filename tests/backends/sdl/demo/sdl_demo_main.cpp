// The desktop backend on its own: opens the window with the demo scene (sky, sprites, Latin and Chinese
// text, a UI panel). Takes the desktop options, e.g. --screenshot demo.png --after-frames 3.
#include <cstdio>
#include <string>
#include <vector>

#include "backends/sdl/desktop_loop.h"
#include "backends/sdl/sdl_desktop.h"
#include "tests/backends/sdl/demo_scene.h"

int main(int argc, char** argv) {
    const auto arguments = backends::sdl::TakeDesktopArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.error.empty() || !arguments.rest.empty()) {
        std::fprintf(stderr, "%s\nusage: sdl_demo [options]\n%s",
                     arguments.error.empty() ? ("unknown argument: " + arguments.rest.front()).c_str() : arguments.error.c_str(),
                     backends::sdl::DesktopUsage().c_str());
        return 2;
    }
    std::string error;
    auto desktop = backends::sdl::SdlDesktop::Open(arguments.options, error);
    if (!desktop) {
        std::fprintf(stderr, "sdl_demo: %s\n", error.c_str());
        return 1;
    }
    engine::World world;
    sdltest::AddDemoServices(world, &desktop->render(), &desktop->audio(), FLOEBOLT_CONTENT_DIR "/art");
    sdltest::BuildDemoScene(world);
    return backends::sdl::RunDesktop(world, *desktop, arguments.options);
}
