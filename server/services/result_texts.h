// The signed texts a result upload carries, read and checked without the store: the run text that goes with
// a best score and the total text that goes with a total increment. Both name the account they belong to;
// what a run of the stated length can score bounds both. (The texts prove what a client with the shared
// cipher says, not that the run was played: replaying a run's inputs is the only full proof.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/payload_cipher.h"

namespace server {

// The nine fields of a signed run text: fish, big fish, bonus points (the bonus multiplier summed over the
// bonus items eaten), snow, account, end time, score, device, distance.
struct RunText {
    std::int64_t fish = 0;
    std::int64_t bigFish = 0;
    std::int64_t bonus = 0;
    std::int64_t snow = 0;
    std::int64_t account = 0;
    std::int64_t endTime = 0;
    std::uint64_t score = 0;
    std::string device;
    double distance = 0;
    std::string digest;  // of the plain text: the same run text in any upload has the same digest
};

// The total text of a pending increment: theme, character, increment, account, the device's counter token,
// the device's running total after the increment (it only grows, so a resent increment is recognised) and
// the distance of the runs the increment comes from; enciphered under the increment in decimal.
struct TotalText {
    int theme = 0;
    int character = 0;
    std::uint64_t increment = 0;
    std::int64_t account = 0;
    std::string device;
    std::uint64_t sequence = 0;
    double distance = 0;
};

class ResultTexts {
public:
    static constexpr std::size_t kMaxTextLength = 4096;  // a run or total text is a few dozen characters

    // Score rules of a run: every point comes from a pickup. A fish, a big fish and a snow give their
    // points; every 30 snow start a bonus time that raises the bonus multiplier by one for the rest of the
    // run, and each pickup met in bonus time is a bonus item worth 300 times the multiplier.
    static constexpr std::uint64_t kFishScore = 60;
    static constexpr std::uint64_t kBigFishScore = 1200;
    static constexpr std::uint64_t kSnowScore = 100;
    static constexpr std::uint64_t kBonusPointScore = 300;
    static constexpr std::int64_t kSnowPerBonus = 30;
    // The densest stretch of pickups the stages hold, per unit of distance (a block is one unit and holds
    // three pickups at most), and the distance the hero runs before the first block (generous room for
    // both).
    static constexpr double kPickupsPerUnit = 6.0;
    static constexpr double kDistanceRoom = 100.0;

    // The run text's fields when it deciphers under its own spliced end time and reads whole; none otherwise.
    static std::optional<RunText> ReadRunText(const engine::PayloadCipherKeys& keys, std::string_view highdata);
    // The total text of `increment` in the signed form; none for anything else (the older three-field form
    // names no account and no counter, so it cannot be told from a copy and is not read).
    static std::optional<TotalText> ReadTotalText(const engine::PayloadCipherKeys& keys, std::string_view totaldata,
                                                  std::uint64_t increment);

    // The plain fields of the two texts (what the two readers above decipher): none unless they read whole.
    static std::optional<RunText> ReadRunFields(std::string_view plain, std::int64_t endTime);
    static std::optional<TotalText> ReadTotalFields(std::string_view plain, std::uint64_t increment);

    // The most pickups a run of `distance` can meet, and the most points runs of that distance can score.
    static std::uint64_t MaxPickups(double distance);
    static std::uint64_t MaxScore(double distance);
    // The run's pickups fit its distance, its bonus points what its snow and the rest of those pickups can
    // give, and its score what its pickups give.
    static bool IsPlausibleRun(const RunText& run);
};

}  // namespace server
