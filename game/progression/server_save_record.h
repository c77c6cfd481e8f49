// The server's save record of the player, as the account delivers it (plain): fields separated by ";",
// at least 11 and at most 16, in a fixed order. A numeric field that does not read is absent here, so a
// merge keeps the local value for it and a load takes 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ServerSaveRecord {
    static constexpr std::size_t kMinFields = 11;
    static constexpr std::size_t kMaxFields = 16;

    std::size_t fieldCount = 0;
    std::optional<int> playeridx;          // 0
    std::optional<int> fishCount;          // 1
    std::optional<int> bigFishCount;       // 2
    std::optional<int> snowCount;          // 3
    std::optional<int> allBonusCount;      // 4
    std::optional<float> dist;             // 5
    std::optional<int> videoCount;         // 6 hearts got by video
    std::optional<int> waitCount;          // 7 hearts got by waiting
    std::string highscoreText;             // 8, as sent
    std::optional<std::uint64_t> highscore;
    std::string totalscoreText;            // 9, as sent
    std::optional<std::uint64_t> totalscore;
    bool isSetPassword = false;            // 10 is "1"
    std::optional<int> playCount;          // 11 (14 or more fields)
    std::optional<int> worldHighRank;      // 12
    std::optional<int> worldTotalRank;     // 13
    std::optional<std::string> name;       // 14 (15 or more fields)
    std::optional<int> avatarVersion;      // 15 before the "," (16 fields)
    std::optional<std::string> avatarText; // 15 after the ",": an index or a picture; none when missing

    bool hasPlayStats() const { return fieldCount >= 14; }

    // None with fewer than 11 fields or more than 16.
    static std::optional<ServerSaveRecord> Parse(std::string_view text);
};
