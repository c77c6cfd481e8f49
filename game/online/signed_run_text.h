// The signed run text that goes with a best score: the run's plain fields enciphered by the leaderboard
// copy under the run's end time, with the end time's digits spliced in after the first 32 characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// `plainText` is the nine comma-joined fields of the run (GameStat::PlainRunText); `endTime` the run's end.
std::string BuildSignedRunText(std::string_view plainText, int endTime);

struct SignedRun {
    int endTime = 0;
    std::string plainText;
};

// The reverse, for checks and tests: tries every end time of up to ten digits at position 32 and keeps the
// first split that deciphers under its own end time. None when none does.
std::optional<SignedRun> ReadSignedRunText(std::string_view data);
