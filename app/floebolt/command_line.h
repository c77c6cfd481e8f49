// The floebolt command line: which mode to run and the options of a headless run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool help = false;
    std::optional<long long> frames;    // --frames N: logic frames to run
    std::optional<double> seconds;      // --seconds S: the same in seconds of the fixed step
    std::uint64_t seed = 1;             // --seed N
    bool seedGiven = false;
    std::string dataDir;                // --data-dir PATH (empty: the platform's default folder)
    std::string contentDir;             // --content DIR (empty: looked for, see ContentLookup)
    std::string adsFile;                // --ads FILE: how the local ad network behaves (default <content>/ads.json)
    std::string inputFile;              // --input FILE: scripted touches
    bool autoplay = false;              // --autoplay: the bot plays
    std::string recordFile;             // --record FILE: write the seed and touches of the run
    std::string replayFile;             // --replay FILE: play a recorded run back
    std::vector<std::string> settingsArguments;  // each --server URL and --config FILE, in order
    std::optional<std::string> locale;  // --locale L: en, zh-Hans, zh-Hant
    std::optional<int> theme;           // --theme N: the stage theme chosen for this and later launches
    std::optional<int> character;       // --character N: the character chosen likewise
    std::string cameraPicture;          // --camera-picture FILE: what the camera shows without a video device
    std::string galleryPicture;         // --gallery-picture FILE: the photo a gallery pick answers with
    std::string link;                   // a "floebolt:" link the game is opened with (a friend's code; Exec=floebolt %u)

    // Frames to run at the given step: --frames wins over --seconds; unset means "until the run ends".
    std::optional<long long> FrameLimit(double step) const;

    static std::string Usage();
};

// Parses argv (without the program name). An error message when the line is not understood.
struct CommandLineResult {
    CommandLine line;
    std::string error;  // empty when parsing worked
};
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);
