// The signed texts of a result upload. The run text goes with a best score: the run's plain fields
// enciphered by the leaderboard copy under the run's end time, with the end time's digits spliced in after
// the first 32 characters. The total text goes with the pending total increment.
#pragma once

#include <cstdint>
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

// The total text of a pending increment: theme, character, increment, account, the device's counter token,
// the device's running total including the increment (the server counts a resent increment once by it)
// and the distance of the runs it comes from, enciphered by the leaderboard copy under the increment.
std::string BuildTotalText(int theme, int character, std::uint64_t increment, int accountID, std::string_view device,
                           std::uint64_t sequence, float distance);

// A run text of another account id (0: made before the account existed) signed again for `accountID`;
// none when `data` is no run text.
std::optional<std::string> ResignRunText(std::string_view data, int accountID);
