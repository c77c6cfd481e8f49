/*
 * Converts play records to and from the preference store, merges a run into lifetime totals, and
 * builds the text that is signed for a run. Load and Save share a set of suffixes appended to the
 * caller's prefix, so a key renamed in one must be renamed in the other. PlainRunText lays out the
 * fields, and data passes that text on to be signed with the current account id.
 */
#include "game/run/game_stat.h"

#include <charconv>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/strings/text_fields.h"
#include "game/online/account_manager.h"
#include "game/online/signed_run_text.h"

namespace {

// With prefix "Stat" and suffix ".score" the key is "Stat.score"; the dot belongs to the suffix.
std::string Key(std::string_view prefix, std::string_view suffix) {
    std::string key(prefix);
    key += suffix;
    return key;
}

// Scores are stored as decimal text; a damaged value reads as 0 rather than ending the game.
std::uint64_t ParseScore(const std::string& text, std::string_view key) {
    const std::optional<std::uint64_t> value = engine::ParseWhole<std::uint64_t>(text);
    if (!value) engine::Log::Warning(std::string("unreadable score under ") + std::string(key) + ": " + text);
    return value.value_or(0);
}

// std::to_chars ignores the locale and writes the shortest text that reads back as the same float,
// so 512.5 gives "512.5" and 100000 gives "1e+05". It writes no terminator, hence the string is
// cut at result.ptr.
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

GameStat GameStat::Load(std::string_view prefix) {
    engine::Prefs& prefs = engine::PlayerPrefs();
    GameStat stat;
    stat.playeridx = prefs.GetInt(Key(prefix, ".playeridx"), 0);
    stat.fishCount = prefs.GetInt(Key(prefix, ".fishCount"), 0);
    stat.bigFishCount = prefs.GetInt(Key(prefix, ".bigFishCount"), 0);
    stat.allBonusCount = prefs.GetInt(Key(prefix, ".allBonusCount"), 0);
    stat.snowCount = prefs.GetInt(Key(prefix, ".snowCount"), 0);
    stat.dist = prefs.GetFloat(Key(prefix, ".dist"), 0);
    const std::string scoreKey = Key(prefix, ".score");
    const std::string totalKey = Key(prefix, ".totalscore");
    stat.score = ParseScore(prefs.GetString(scoreKey, "0"), scoreKey);
    stat.totalscore = ParseScore(prefs.GetString(totalKey, "0"), totalKey);
    stat.playCount = prefs.GetInt(Key(prefix, ".playCount"), 0);
    // A missing rank must not read as 0, which would look better than rank 1.
    stat.worldHighRank = prefs.GetInt(Key(prefix, ".worldHighRank"), kNoRank);
    stat.worldTotalRank = prefs.GetInt(Key(prefix, ".worldTotalRank"), kNoRank);
    return stat;
}

void GameStat::Save(std::string_view prefix) const {
    engine::Prefs& prefs = engine::PlayerPrefs();
    prefs.SetInt(Key(prefix, ".playeridx"), playeridx);
    prefs.SetInt(Key(prefix, ".fishCount"), fishCount);
    prefs.SetInt(Key(prefix, ".bigFishCount"), bigFishCount);
    prefs.SetInt(Key(prefix, ".allBonusCount"), allBonusCount);
    prefs.SetInt(Key(prefix, ".snowCount"), snowCount);
    prefs.SetFloat(Key(prefix, ".dist"), dist);
    prefs.SetString(Key(prefix, ".score"), std::to_string(score));
    prefs.SetString(Key(prefix, ".totalscore"), std::to_string(totalscore));
    prefs.SetInt(Key(prefix, ".playCount"), playCount);
    prefs.SetInt(Key(prefix, ".worldHighRank"), worldHighRank);
    prefs.SetInt(Key(prefix, ".worldTotalRank"), worldTotalRank);
    prefs.Save();
}

// With a best of 500 and a total of 2000, a run of 300 leaves the best at 500 and makes the total
// 2300. The sum takes run.score, not run.totalscore, and the player index and world ranks stay as
// they were.
void GameStat::Add(const GameStat& run) {
    fishCount += run.fishCount;
    bigFishCount += run.bigFishCount;
    allBonusCount += run.allBonusCount;
    snowCount += run.snowCount;
    playCount += run.playCount;
    dist += run.dist;
    if (run.score > score) score = run.score;
    totalscore += run.score;
}

// The order of the fields is the format: the third is oneBonusCount, not allBonusCount, and no
// comma follows the distance. oneBonusCount and endTime are not stored, so a record fresh from
// Load gives 0 for both.
std::string GameStat::PlainRunText(int accountID) const {
    std::string text;
    text += std::to_string(fishCount) + ',';
    text += std::to_string(bigFishCount) + ',';
    text += std::to_string(oneBonusCount) + ',';
    text += std::to_string(snowCount) + ',';
    text += std::to_string(accountID) + ',';
    text += std::to_string(endTime) + ',';
    text += std::to_string(score) + ',';
    text += udid + ',';
    text += FloatText(dist);
    return text;
}

std::string GameStat::data() const {
    // Without an account manager the id field is 0.
    const int accountID = TarnCore::Account::AccountManager::Peek()
                              ? TarnCore::Account::AccountManager::Instance().accountID
                              : 0;
    return BuildSignedRunText(PlainRunText(accountID), endTime);
}
