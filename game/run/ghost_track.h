// Where a run's hero was, frame by frame: the track a ghost replays beside the player. Written by the replay
// worker from a verified run, stored and forwarded by the server as text, drawn by the daily run.
//
//   # floebolt ghost track
//   step 2
//   0 0.000 0.000 run          <- frame (from the run's start), distance, body height, state
//   2 0.167 0.000 run
//   ...
//   1801 150.083 0.000 die     <- the run's end frame always has a line
//
// One line every `step` frames, and one at the end. Between lines the ghost is interpolated.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/run/runner_state.h"

struct GhostSample {
    long long frame = 0;   // logic frames since the run's start
    float distance = 0;    // RunnerManager::pos - startpos
    float height = 0;      // the body's (runnerRoot) local height
    RunnerState state = RunnerState::Run;
};

class GhostTrack {
public:
    static constexpr std::string_view kHeader = "# floebolt ghost track";
    static constexpr int kDefaultStep = 2;
    static constexpr int kLongestStep = 600;                // ten seconds between lines
    static constexpr long long kLongestFrames = 60LL * 60 * 60;  // one hour of logic frames
    static constexpr float kFarthest = 1.0e7f;             // no run goes further (in units, either way)
    static constexpr float kHighest = 1000.0f;              // nor higher or deeper (body height)

    int step = kDefaultStep;
    std::vector<GhostSample> samples;  // frames strictly rising, at most `step` apart

    // Adds the hero's place at `sample.frame` (frames given in rising order): kept when it falls on the
    // track's step (counted from the first sample), otherwise held as the track's last line until the next
    // one replaces it, so the track always ends at the latest frame recorded.
    void Record(const GhostSample& sample);

    bool empty() const { return samples.empty(); }
    long long EndFrame() const { return samples.empty() ? 0 : samples.back().frame; }
    // The ghost at `frame` (fractions allowed): distance and height interpolated between the lines around
    // it, the state of the line at or before it; the first line before the track, the last after it.
    // Allocates nothing. An empty track gives a default sample.
    GhostSample At(double frame) const;

    std::string ToText() const;
    struct ParseResult;
    // The track in a text, or the reason (with the line) it is not one.
    static ParseResult Parse(std::string_view text);

    // The state's name in the text ("run", "jump", "highjump", "dash", "roll", "die", "fall").
    static std::string_view StateName(RunnerState state);
    static std::optional<RunnerState> StateFromName(std::string_view name);
};

struct GhostTrack::ParseResult {
    std::optional<GhostTrack> track;
    std::string error;
};
