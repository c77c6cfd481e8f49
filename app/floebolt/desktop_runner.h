// `floebolt` in a window: the desktop options (window, display rate, --screenshot FILE --after-frames N), the
// game's own (--seed, --data-dir, --input, --autoplay, --replay, --record, --frames), --locale L for the
// texts and --server / --config for the settings. A player's launch opens the logo scene; with scripted,
// recorded or bot input the game scene opens at once and the run starts one second in, as the headless game
// starts it, so a run is the same in the window and without one. Such runs print their summary at the end.
#pragma once

#include <string>
#include <vector>

class DesktopRunner {
public:
    explicit DesktopRunner(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}
    int Run();

    static std::string Usage();

private:
    std::vector<std::string> arguments_;
};
