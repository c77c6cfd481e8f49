/*
 * Reads the save upload into a record and writes a player's save record as text, both with fields
 * split by semicolons. Reading is all or nothing: a wrong field count or one bad number gives no
 * record. The two texts order their fields differently, and a field is known only by its position,
 * so the order of the statements here is the format itself.
 */
#include "server/services/save_records.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/crypto/base64.h"
#include "engine/strings/text_fields.h"

namespace server {
namespace {

// The limit itself is accepted. For scores it is the largest 64-bit value, so there only the parse
// and the sign can refuse.
std::optional<std::int64_t> Whole(std::string_view text, std::int64_t max) {
    const std::optional<std::int64_t> value = engine::ParseWhole<std::int64_t>(text);
    if (!value || *value < 0 || *value > max) return std::nullopt;
    return value;
}

std::optional<double> Distance(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses "12x", where from_chars would stop after 12. An out-of-range number
    // such as "1e999" comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<SaveUpload> ParseSaveUpload(std::string_view text) {
    const auto f = engine::Split(text, ';');
    if (f.size() != 15) return std::nullopt;
    constexpr std::int64_t kCount = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kScore = std::numeric_limits<std::int64_t>::max();
    SaveUpload u;
    // The order must match fields 1 to 4: i = 2 reads f[3] into snow. A swap here would still
    // parse but file the counts under the wrong names.
    std::int64_t* counts[] = {&u.lifetime.fish, &u.lifetime.bigFish, &u.lifetime.snow, &u.lifetime.allBonus};
    const auto gain = Whole(f[0], kScore);
    if (!gain) return std::nullopt;
    u.totalGain = *gain;
    for (int i = 0; i < 4; ++i) {
        const auto v = Whole(f[1 + i], kCount);
        if (!v) return std::nullopt;
        *counts[i] = *v;
    }
    const auto dist = Distance(f[5]);
    const auto video = Whole(f[6], kCount);
    const auto wait = Whole(f[7], kCount);
    const auto best = Whole(f[8], kScore);
    const auto plays = Whole(f[9], kCount);
    if (!dist || !video || !wait || !best || !plays) return std::nullopt;
    u.lifetime.dist = *dist;
    u.lifetime.videoCount = *video;
    u.lifetime.waitCount = *wait;
    u.lifetime.bestScore = *best;
    u.lifetime.playCount = *plays;
    // The same order again, now for fields 10 to 13; the run's distance follows in field 14.
    std::int64_t* run[] = {&u.lastRun.fish, &u.lastRun.bigFish, &u.lastRun.snow, &u.lastRun.allBonus};
    for (int i = 0; i < 4; ++i) {
        const auto v = Whole(f[10 + i], kCount);
        if (!v) return std::nullopt;
        *run[i] = *v;
    }
    const auto runDist = Distance(f[14]);
    if (!runDist) return std::nullopt;
    u.lastRun.dist = *runDist;
    return u;
}

std::string DecimalText(double value) {
    char buffer[64];
    // The shortest form may use an exponent: 100000 becomes "1e+05". It takes at most 24
    // characters, so the buffer is ample.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string ServerBase64(std::span<const std::uint8_t> bytes) {
    // Four bytes encode to eight characters ending in "=="; the loop below leaves six, and the
    // length still tells how much padding was cut.
    std::string text = engine::Base64Encode(bytes, '-');
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::string BuildSaveRecord(const PlayerRecord& p, const std::optional<std::span<const std::uint8_t>>& jpeg) {
    const SaveFields& s = p.save;
    std::string r;
    const auto field = [&r](const std::string& value) {
        r += value;
        r.push_back(';');
    };
    field(std::to_string(p.id));
    field(std::to_string(s.fish));
    field(std::to_string(s.bigFish));
    field(std::to_string(s.snow));
    field(std::to_string(s.allBonus));
    field(DecimalText(s.dist));
    field(std::to_string(s.videoCount));
    field(std::to_string(s.waitCount));
    field(std::to_string(s.bestScore));
    field(std::to_string(s.totalScore));
    // Only whether a password is set goes out, not its hash.
    field(p.passwordHash.empty() ? "0" : "1");
    field(std::to_string(s.playCount));
    field(std::to_string(s.worldHighRank));
    field(std::to_string(s.worldTotalRank));
    field(p.name);
    r += std::to_string(p.avatarVersion);
    r.push_back(',');
    // The avatar closes the record without a semicolon: version 3 with built-in picture 5 gives
    // "3,5". A built-in picture wins even when a jpeg is passed, and an uploaded one without a
    // jpeg gives "3,".
    if (p.avatar >= 0) r += std::to_string(p.avatar);
    else if (jpeg) r += ServerBase64(*jpeg);
    return r;
}

}  // namespace server
