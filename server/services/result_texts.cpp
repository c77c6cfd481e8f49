/*
 * Reads the two enciphered texts of a result upload into structs and bounds what they may claim.
 * Each reader deciphers with a number as part of the key, the spliced end time or the increment,
 * then hands the plain text to a field reader that checks the same number again inside it. A text
 * is taken whole or not at all. The account is only parsed here, so comparing it with the
 * uploading player is left to the caller. The plausibility functions work from the distance alone
 * or from fields already read, and nothing is kept between calls.
 */
#include "server/services/result_texts.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/strings/text_fields.h"
#include "server/services/secure_random.h"

namespace server {
namespace {

constexpr std::size_t kSplicePosition = 32;  // where the end time's digits sit in a run text
constexpr std::size_t kMaxTimeDigits = 11;   // a sign and ten digits
constexpr std::size_t kRunFields = 9;
constexpr std::size_t kTotalFields = 7;
constexpr std::size_t kMaxDeviceLength = 64;
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
// At this cap MaxScore is about 300 * 10^9 * 33333333, close to 10^19, which fits an unsigned
// 64-bit number (up to about 1.8 * 10^19) but not a signed one.
constexpr std::uint64_t kMaxPickupCount = 1000000000;  // keeps MaxScore within 64 bits

std::optional<std::int64_t> Count(std::string_view text) {
    const auto value = engine::ParseWhole<std::int64_t>(text);
    if (!value || *value < 0 || *value > kMaxCount) return std::nullopt;
    return value;
}

std::optional<double> Distance(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the isfinite test; the end test refuses
    // trailing characters.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// Letters, digits and a few marks: a device name that cannot carry a separator.
bool IsDeviceName(std::string_view text) {
    if (text.empty() || text.size() > kMaxDeviceLength) return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<RunText> ResultTexts::ReadRunFields(std::string_view plain, std::int64_t endTime) {
    const std::vector<std::string_view> f = engine::Split(plain, ',');
    if (f.size() != kRunFields) return std::nullopt;
    RunText run;
    const auto fish = Count(f[0]);
    const auto bigFish = Count(f[1]);
    const auto bonus = Count(f[2]);
    const auto snow = Count(f[3]);
    const auto account = engine::ParseWhole<std::int64_t>(f[4]);
    const auto signedTime = engine::ParseWhole<std::int64_t>(f[5]);
    const auto score = engine::ParseWhole<std::uint64_t>(f[6]);
    const auto distance = Distance(f[8]);
    if (!fish || !bigFish || !bonus || !snow || !account || !signedTime || !score || !distance) return std::nullopt;
    // The time inside the text must equal the one it was deciphered under, so the spliced digits
    // cannot differ from the signed ones.
    if (*signedTime != endTime || f[7].size() > kMaxDeviceLength) return std::nullopt;
    run.fish = *fish;
    run.bigFish = *bigFish;
    run.bonus = *bonus;
    run.snow = *snow;
    run.account = *account;
    run.endTime = endTime;
    run.score = *score;
    run.device = std::string(f[7]);
    run.distance = *distance;
    run.digest = Sha256Hex(plain);
    return run;
}

// The text is 32 ciphered characters, the end time in decimal, then the remaining ciphered
// characters. Nothing marks where the time stops, so each length from 1 to 11 is tried: the digits
// are cut out, the two ciphered pieces joined, and the result deciphered with those digits.
std::optional<RunText> ResultTexts::ReadRunText(const engine::PayloadCipherKeys& keys, std::string_view highdata) {
    if (highdata.size() <= kSplicePosition || highdata.size() > kMaxTextLength) return std::nullopt;
    const engine::PayloadCipher cipher(keys, engine::TextBytes::Utf8);
    const std::string_view rest = highdata.substr(kSplicePosition);
    for (std::size_t digits = 1; digits <= kMaxTimeDigits && digits < rest.size(); ++digits) {
        const std::string_view time = rest.substr(0, digits);
        const auto endTime = engine::ParseWhole<int>(time);
        if (!endTime || std::to_string(*endTime) != time) continue;  // only the form the game writes
        std::string ciphered(highdata.substr(0, kSplicePosition));
        ciphered.append(rest.substr(digits));
        // Skips lengths that cannot be right before the costlier decoding: of 106 characters, a
        // time of 10 digits leaves 96 and is tried, one of 9 leaves 97 and is not.
        if (ciphered.size() % 4 != 0) continue;
        const std::string plain = cipher.Decode(ciphered, time);
        // The first length that deciphers to anything settles the answer, even if its fields are
        // then refused.
        if (!plain.empty()) return ReadRunFields(plain, *endTime);
    }
    return std::nullopt;
}

std::optional<TotalText> ResultTexts::ReadTotalText(const engine::PayloadCipherKeys& keys, std::string_view totaldata,
                                                    std::uint64_t increment) {
    if (totaldata.empty() || totaldata.size() > kMaxTextLength) return std::nullopt;
    const engine::PayloadCipher cipher(keys, engine::TextBytes::Utf8);
    return ReadTotalFields(cipher.Decode(totaldata, std::to_string(increment)), increment);
}

std::optional<TotalText> ResultTexts::ReadTotalFields(std::string_view plain, std::uint64_t increment) {
    const std::vector<std::string_view> f = engine::Split(plain, ',');
    if (f.size() != kTotalFields) return std::nullopt;
    TotalText total;
    const auto theme = engine::ParseWhole<int>(f[0]);
    const auto character = engine::ParseWhole<int>(f[1]);
    const auto sent = engine::ParseWhole<std::uint64_t>(f[2]);
    const auto account = engine::ParseWhole<std::int64_t>(f[3]);
    const auto sequence = engine::ParseWhole<std::uint64_t>(f[5]);
    const auto distance = Distance(f[6]);
    // The device's running total already includes this increment, so it cannot be smaller: an
    // increment of 500 with a total of 400 is refused.
    if (!theme || !character || !sent || *sent != increment || !account || !IsDeviceName(f[4]) || !sequence ||
        *sequence < increment || !distance)
        return std::nullopt;
    total.theme = *theme;
    total.character = *character;
    total.increment = increment;
    total.account = *account;
    total.device = std::string(f[4]);
    total.sequence = *sequence;
    total.distance = *distance;
    return total;
}

std::uint64_t ResultTexts::MaxPickups(double distance) {
    const double pickups = std::ceil((distance + kDistanceRoom) * kPickupsPerUnit);
    // Tested before the cast, since converting a double too large for the integer type is
    // undefined. Written as a negation so that NaN also ends at the cap.
    if (!(pickups < static_cast<double>(kMaxPickupCount))) return kMaxPickupCount;
    return static_cast<std::uint64_t>(pickups);
}

std::uint64_t ResultTexts::MaxScore(double distance) {
    // No pickup gives more than a big fish or a bonus item at the highest multiplier the runs' snow can
    // reach (n / 30 when every pickup were snow): n * 1200 + 300 * n * (n / 30).
    const std::uint64_t n = MaxPickups(distance);
    // For distance 0, n is (0 + 100) * 6 = 600, which gives 600 * 1200 + 300 * 600 * 20 = 4320000.
    return n * kBigFishScore + kBonusPointScore * n * (n / kSnowPerBonus);
}

bool ResultTexts::IsPlausibleRun(const RunText& run) {
    const std::uint64_t pickups = MaxPickups(run.distance);
    const auto fish = static_cast<std::uint64_t>(run.fish);
    const auto bigFish = static_cast<std::uint64_t>(run.bigFish);
    const auto snow = static_cast<std::uint64_t>(run.snow);
    const auto bonus = static_cast<std::uint64_t>(run.bonus);
    // Must come before the bonus test: it keeps the unsigned subtraction there from wrapping below
    // zero.
    if (fish + bigFish + snow > pickups) return false;
    // Every pickup met in bonus time is a bonus item (the rest of the pickups at most), and each adds the
    // multiplier of its bonus time, which every 30 snow raised by one: at most snow / 30.
    if (bonus > (pickups - fish - bigFish - snow) * (snow / kSnowPerBonus)) return false;
    const std::uint64_t most = fish * kFishScore + bigFish * kBigFishScore + snow * kSnowScore + bonus * kBonusPointScore;
    // An upper bound, not an equality: a score below what the counts add up to still passes. The
    // counts above with 860 bonus points allow 282000.
    return run.score <= most;
}

}  // namespace server
