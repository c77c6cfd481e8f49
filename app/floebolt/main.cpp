// floebolt: the command line chooses the mode: the game in a window, or --headless.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/floebolt/command_line.h"
#include "app/floebolt/desktop_runner.h"
#include "app/floebolt/headless_runner.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto given = [&](const char* option) { return std::find(arguments.begin(), arguments.end(), option) != arguments.end(); };
    if (!given("--headless") && !given("--help") && !given("-h")) return DesktopRunner(arguments).Run();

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
