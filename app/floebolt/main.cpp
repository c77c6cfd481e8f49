// floebolt: the command line chooses the mode; the headless game is the one built so far.
#include <cstdio>
#include <string>
#include <vector>

#include "app/floebolt/command_line.h"
#include "app/floebolt/headless_runner.h"

int main(int argc, char** argv) {
    const CommandLineResult parsed = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "floebolt: %s\n%s", parsed.error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    if (parsed.line.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.line.headless) {
        std::fputs("floebolt: only --headless is available in this build\n", stderr);
        return 2;
    }
    return HeadlessRunner(parsed.line).Run();
}
