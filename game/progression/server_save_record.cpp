/*
 * Turns the server's semicolon-separated save text into typed fields, each at a fixed position.
 * The field count decides how far the record reaches, and a number that does not read leaves its
 * own field absent without rejecting the rest.
 */
#include "game/progression/server_save_record.h"

#include <charconv>

#include "engine/strings/text_fields.h"
#include "game/online/server_reply.h"

namespace {

}  // namespace

std::optional<ServerSaveRecord> ServerSaveRecord::Parse(std::string_view text) {
    const auto f = engine::Split(text, ';');
    // Past this check f[0] to f[10] exist; later positions need their own size tests.
    if (f.size() < kMinFields || f.size() > kMaxFields) return std::nullopt;
    ServerSaveRecord r;
    r.fieldCount = f.size();
    r.playeridx = engine::ParseWhole<int>(f[0]);
    r.fishCount = engine::ParseWhole<int>(f[1]);
    r.bigFishCount = engine::ParseWhole<int>(f[2]);
    r.snowCount = engine::ParseWhole<int>(f[3]);
    r.allBonusCount = engine::ParseWhole<int>(f[4]);
    r.dist = engine::ParseWhole<float>(f[5]);
    r.videoCount = engine::ParseWhole<int>(f[6]);
    r.waitCount = engine::ParseWhole<int>(f[7]);
    r.highscoreText = std::string(f[8]);
    r.highscore = engine::ParseWhole<std::uint64_t>(f[8]);
    r.totalscoreText = std::string(f[9]);
    r.totalscore = engine::ParseWhole<std::uint64_t>(f[9]);
    r.isSetPassword = f[10] == "1";
    // With 12 or 13 fields the play count and both ranks stay absent together.
    if (f.size() >= 14) {
        r.playCount = engine::ParseWhole<int>(f[11]);
        r.worldHighRank = engine::ParseWhole<int>(f[12]);
        r.worldTotalRank = engine::ParseWhole<int>(f[13]);
    }
    if (f.size() >= 15) r.name = std::string(f[14]);
    if (f.size() >= 16) {
        const std::string_view avatar = f[15];
        const auto comma = avatar.find(',');
        // Without a comma the whole field is read as the version and avatarText stays absent,
        // while "3," gives version 3 and an empty text.
        r.avatarVersion = engine::ParseWhole<int>(avatar.substr(0, comma));
        if (comma != std::string_view::npos) r.avatarText = std::string(avatar.substr(comma + 1));
    }
    return r;
}
