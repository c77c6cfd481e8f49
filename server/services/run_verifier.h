// Checks a run by replaying its recording: the recording must be within the caps (bytes, frames) and
// say the score (and fish) claimed; the replay, on a worker of the recording's content version, must end
// with the recording's frames, end, score and fish. The request thread only reads the header and waits:
// the replay itself runs in a worker process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/replay/recording_header.h"
#include "server/server_config.h"
#include "server/store/board_records.h"

namespace server {

class ReplayFarm;

struct RunClaim {
    std::int64_t score = 0;
    std::optional<std::int64_t> fish;   // the signed run text's fish, when there is one
    std::vector<std::int64_t> seeds;    // the seeds the run may carry; empty: any
    bool track = false;                 // the ghost track is wanted
};

struct RunCheck {
    // Counted (verified), Mismatch, UnknownContent, OverCaps, NotNow or WrongSeed.
    Verdict verdict = Verdict::NotNow;
    std::string reason;  // why it was not verified (for the log: no request values but these numbers)
    std::optional<RecordingHeader> header;
    std::string track;   // when wanted and within the cap
};

class RunVerifier {
public:
    // `farm` may be null: then every replay answers NotNow.
    RunVerifier(const ReplayConfig& config, ReplayFarm* farm) : config_(config), farm_(farm) {}

    RunCheck Check(std::string_view recording, const RunClaim& claim) const;

private:
    const ReplayConfig& config_;
    ReplayFarm* farm_;
};

}  // namespace server
