#include "game/progression/server_save_record.h"

#include <charconv>

#include "game/online/server_reply.h"

namespace {

template <class T>
std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ServerSaveRecord> ServerSaveRecord::Parse(std::string_view text) {
    const auto f = ServerReply::Split(text, ';');
    if (f.size() < kMinFields || f.size() > kMaxFields) return std::nullopt;
    ServerSaveRecord r;
    r.fieldCount = f.size();
    r.playeridx = Number<int>(f[0]);
    r.fishCount = Number<int>(f[1]);
    r.bigFishCount = Number<int>(f[2]);
    r.snowCount = Number<int>(f[3]);
    r.allBonusCount = Number<int>(f[4]);
    r.dist = Number<float>(f[5]);
    r.videoCount = Number<int>(f[6]);
    r.waitCount = Number<int>(f[7]);
    r.highscoreText = std::string(f[8]);
    r.highscore = Number<std::uint64_t>(f[8]);
    r.totalscoreText = std::string(f[9]);
    r.totalscore = Number<std::uint64_t>(f[9]);
    r.isSetPassword = f[10] == "1";
    if (f.size() >= 14) {
        r.playCount = Number<int>(f[11]);
        r.worldHighRank = Number<int>(f[12]);
        r.worldTotalRank = Number<int>(f[13]);
    }
    if (f.size() >= 15) r.name = std::string(f[14]);
    if (f.size() >= 16) {
        const std::string_view avatar = f[15];
        const auto comma = avatar.find(',');
        r.avatarVersion = Number<int>(avatar.substr(0, comma));
        if (comma != std::string_view::npos) r.avatarText = std::string(avatar.substr(comma + 1));
    }
    return r;
}
