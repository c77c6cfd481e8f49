// A recorded run: what the run depends on (its seed, the content it was played on, the frame it began at,
// the stage theme, the screen the touches were read on), how it ended (its length, end, score and fish) and
// the touches the game read, frame by frame, as one text file. Replaying it alone runs the same frames and
// must end the same way.
//
//   # floebolt run recording
//   seed 7
//   content 3f9a0c1d2e4b5a69     the content version (ContentVersion, game/run/content_version.h)
//   start 60                     the frame, counted from the game scene's load, after which the run began
//   theme 0                      the stage theme and the character the run was played with
//   character 1000
//   screen 1280 720              the screen size the touches below were read on
//   pauses 900 2400              the frames after whose logic the game lost the focus (and paused)
//   frames 1800                  the frame, counted from the scene's load, in which the run ended
//   end time                     obstacle, hole, or time (still running when the recording was taken)
//   score 12345
//   fish 12
//   120 0 320 360 began          the touches: frame (from the scene's load), finger, x, y, phase
//   121 0 320 360 ended
//
// Every header line but the seed is optional and may come in any order, each at most once: recordings of
// older builds carry only the seed (and perhaps the length and end) and still replay as they did, with the
// run beginning at frame 60 on the default screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_script.h"

struct RunRecording {
    static constexpr long long kDefaultStart = 60;  // the headless start, one second into the title
    static constexpr int kLongestSide = 16384;      // a screen side the parser takes, in pixels
    static constexpr std::size_t kMostPauses = 1000; // focus losses one run may have (each costs a replay a pass)

    struct ScreenSize {
        int width = 0;
        int height = 0;
        bool operator==(const ScreenSize&) const = default;
    };

    std::uint64_t seed = 1;
    std::string content;              // 16 lowercase hex digits; empty when unknown
    std::optional<long long> start;   // none: kDefaultStart
    std::optional<int> theme;
    std::optional<int> character;
    std::optional<ScreenSize> screen; // none: the default screen
    std::vector<long long> pauses;    // rising frames (from the scene's load) the game lost the focus after
    std::optional<long long> frames;  // the frame the run ended in (or was cut at), from the scene's load
    std::string end;                  // the summary's end ("obstacle", "hole", "time"); empty when unknown
    std::optional<std::uint64_t> score;
    std::optional<int> fish;
    engine::InputScript script;

    long long startFrame() const { return start.value_or(kDefaultStart); }
    // The last frame a touch of the script is seen in (0 without touches).
    long long lastTouchFrame() const;

    std::string ToText() const;
    // The recording in a text, or the reason it is not one.
    struct ParseResult;
    static ParseResult Parse(std::string_view text);
    static bool IsContentVersion(std::string_view text);

    bool operator==(const RunRecording& other) const;
};

struct RunRecording::ParseResult {
    std::optional<RunRecording> recording;
    std::string error;
};
