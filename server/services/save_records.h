// The two save texts the server speaks: the upload record the game sends (15 fields: the total gained
// since the last accepted upload, lifetime counts, life counters, best score, play count, then the last
// run's counts) and the save record the game receives (11 to 16 fields; the server always sends 16).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/store/account_records.h"

namespace server {

struct SaveUpload {
    std::int64_t totalGain = 0;  // field 0
    SaveFields lifetime;         // fields 1-9 (ranks and total are not part of an upload)
    SaveFields lastRun;          // fields 10-14: fish, big fish, snow, all-bonus, distance
};

// Exactly 15 fields of plain decimal numbers (counts within 32 bits, scores within 63, the distance a finite
// number of at least 0); none for anything else.
std::optional<SaveUpload> ParseSaveUpload(std::string_view text);

// The save record of a player. The picture goes with it when `jpeg` is given (an uploaded picture the game
// does not have yet); otherwise an uploaded picture leaves the avatar's second part empty.
std::string BuildSaveRecord(const PlayerRecord& player, const std::optional<std::span<const std::uint8_t>>& jpeg);

// Base64 in the form the save record carries pictures: "+" written "-", no padding.
std::string ServerBase64(std::span<const std::uint8_t> bytes);

// The shortest decimal text that reads back as the same number, with "." as the point.
std::string DecimalText(double value);

}  // namespace server
