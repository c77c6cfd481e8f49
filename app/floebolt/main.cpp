// floebolt: the command line chooses the mode: the game in a window, or --headless.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/floebolt/command_line.h"
#include "app/floebolt/desktop_runner.h"
#include "app/floebolt/headless_runner.h"
#include "backends/sdl/desktop_options.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto given = [&](const char* option) { return std::find(arguments.begin(), arguments.end(), option) != arguments.end(); };
    if (!given("--headless") && !given("--help") && !given("-h")) return DesktopRunner(arguments).Run();

    // Window options are understood (and checked) here too, so that a headless launch names them as what
    // they are rather than as unknown options.
    const auto desktop = backends::sdl::TakeDesktopArguments(arguments);
    if (!desktop.error.empty()) {
        std::fprintf(stderr, "floebolt: %s\n%s", desktop.error.c_str(), DesktopRunner::Usage().c_str());
        return 2;
    }
    if (desktop.rest.size() != arguments.size() && given("--headless")) {
        const auto taken = std::find_if(arguments.begin(), arguments.end(), [&](const std::string& a) {
            return a.starts_with("--") && std::find(desktop.rest.begin(), desktop.rest.end(), a) == desktop.rest.end();
        });
        std::fprintf(stderr, "floebolt: %s works only in a window; leave out --headless to use it\n",
                     taken != arguments.end() ? taken->c_str() : "a window option");
        return 2;
    }
    const CommandLineResult parsed = ParseCommandLine(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "floebolt: %s\n%s", parsed.error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    if (parsed.line.help) {
        std::fputs(DesktopRunner::Usage().c_str(), stdout);
        return 0;
    }
    return HeadlessRunner(parsed.line).Run();
}
