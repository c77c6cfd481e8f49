/*
 * Keeps the player's progress in memory and in the player prefs, and brings it into line with the
 * server's record when the account raises an event. Awake subscribes the handlers. A successful
 * login with a readable record runs Reset and then Load, which replace the local values, while a
 * data update merges with the larger count and the smaller rank. UploadText goes the other way and
 * flattens playerStat and the heart counters into one text. Reward keys are stored before
 * RewardManager reloads, because the reload takes its values from them. Prefs may be absent, so
 * each use checks for null.
 */
#include "game/progression/save_manager.h"

#include <algorithm>
#include <charconv>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/strings/text_fields.h"
#include "game/friends/friend_manager.h"
#include "game/leaderboard/leaderboard_manager.h"
#include "game/online/account_encrypt_tool.h"
#include "game/online/account_manager.h"
#include "game/online/server_reply.h"
#include "game/online/signed_run_text.h"
#include "game/progression/avatar_files.h"
#include "game/progression/equip_manager.h"
#include "game/progression/flag_manager.h"
#include "game/progression/life_manager.h"
#include "game/progression/reward_manager.h"
#include "game/progression/server_save_record.h"
#include "game/ui/stat_ui.h"

namespace {

using TarnCore::Account::AccountManager;
using TarnCore::LifeConsume::LifeManager;

// Gives the shortest text that reads back to the same float, with a point whatever the locale.
// Large round values can come out in exponent form: 845.5 gives "845.5", but 100000 gives "1e+05",
// so a reader must accept both.
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is cut at the returned end pointer. The
    // shortest form of a float fits well within 32 characters.
    return std::string(buffer, result.ptr);
}

// Sets the shared value and its stored copy together; Awake restores the stored one at the next
// start.
void StoreAvatarVersion(int version) {
    AccountManager::avatarVersion = version;
    if (engine::Prefs* prefs = engine::FindPlayerPrefs()) {
        prefs->SetInt(SaveManager::kAvatarVersionKey, version);
        prefs->Save();
    }
}

}  // namespace

// ---- life

void SaveManager::Awake() {
    // On this early return subscribed_ stays false, so OnDestroy does not try to remove handlers
    // that were never added.
    if (!SurviveSceneLoads()) return;
    AccountManager& account = AccountManager::Instance();
    // The handlers capture this, so they must not outlive the object. The tokens are kept because
    // OnDestroy needs them to unsubscribe.
    loginSuccess_ = account.OnLoginSuccess.Subscribe([this](const std::string& data) { OnLoginSuccess(data); });
    loginFail_ = account.OnLoginFail.Subscribe([this](const std::string& error) { OnLoginFail(error); });
    sessionExpire_ = account.OnSessionExpire.Subscribe([this](const std::string& error) { OnSessionExpire(error); });
    dataUpdated_ = account.OnDataUpdated.Subscribe([this](const std::string& data) { OnDataUpdated(data); });
    subscribed_ = true;
    if (const engine::Prefs* prefs = engine::FindPlayerPrefs()) {
        // The score is stored as decimal text because it has 64 bits and the integer prefs take an
        // int. A missing or unreadable value counts as 0, so the next run above 0 becomes the
        // best.
        savedHighscore = engine::ParseWhole<std::uint64_t>(prefs->GetString(kSavedHighscoreKey, "0")).value_or(0);
        savedHighscoreData = prefs->GetString(kSavedHighscoreDataKey);
        savedHighscoreLog = prefs->GetString(kSavedHighscoreLogKey);
        AccountManager::avatarVersion = prefs->GetInt(kAvatarVersionKey, 0);
    }
}

void SaveManager::OnDestroy() {
    // The account manager may already be gone when the application shuts down.
    if (!subscribed_ || !AccountManager::Peek()) return;
    AccountManager& account = AccountManager::Instance();
    account.OnLoginSuccess.Unsubscribe(loginSuccess_);
    account.OnLoginFail.Unsubscribe(loginFail_);
    account.OnSessionExpire.Unsubscribe(sessionExpire_);
    account.OnDataUpdated.Unsubscribe(dataUpdated_);
}

// ---- best score

void SaveManager::SaveHighscore(std::uint64_t score, std::string data, std::string log) {
    // A tie keeps the earlier run with its text and recording: with 500 stored, another 500 is
    // ignored and 501 replaces all three.
    if (score > savedHighscore) ForceSaveHighscore(score, std::move(data), std::move(log));
}

// The one place that changes the pending best after start-up, so score, text and recording stay in
// step in memory and in prefs. It makes no comparison and can also lower or clear the best. The
// strings are taken by value, which lets callers pass this object's own members.
void SaveManager::ForceSaveHighscore(std::uint64_t score, std::string data, std::string log) {
    savedHighscore = score;
    savedHighscoreData = std::move(data);
    // A recording belongs to its run text: without the text there is nothing pending to prove.
    savedHighscoreLog = savedHighscoreData.empty() ? std::string() : std::move(log);
    if (engine::Prefs* prefs = engine::FindPlayerPrefs()) {
        prefs->SetString(kSavedHighscoreKey, std::to_string(savedHighscore));
        prefs->SetString(kSavedHighscoreDataKey, savedHighscoreData);
        prefs->SetString(kSavedHighscoreLogKey, savedHighscoreLog);
        prefs->Save();
    }
}

void SaveManager::ClaimHighscore(int accountID) {
    if (accountID <= 0 || savedHighscoreData.empty()) return;
    const auto run = ReadSignedRunText(savedHighscoreData);
    // The account is the fifth of the run's nine fields.
    if (!run) return;
    // The index is zero-based, so fields[4] is the fifth field. A run already signed for this
    // account is left as it is.
    const auto fields = engine::Split(run->plainText, ',');
    if (fields.size() != 9 || fields[4] == std::to_string(accountID)) return;
    // If signing gives no result, the old text stays pending unchanged.
    if (auto claimed = ResignRunText(savedHighscoreData, accountID))
        ForceSaveHighscore(savedHighscore, std::move(*claimed), savedHighscoreLog);
}

// Passing an empty text also clears the recording. The score is kept, so a later, lower run does
// not become pending.
void SaveManager::HighscoreSent() { ForceSaveHighscore(savedHighscore, std::string()); }

void SaveManager::UpdateWorldRank() {
    if (!TarnCore::Leaderboard::LeaderboardManager::Peek()) return;
    const auto& boards = TarnCore::Leaderboard::LeaderboardManager::Instance();
    UpdateWorldRank(boards.MyHighRank(), boards.MyTotalRank());
}

void SaveManager::UpdateWorldRank(int myHighRank, int myTotalRank) {
    // A smaller rank is better, so the minimum keeps the best ever reached: 40 followed by 12
    // gives 12, and a later 30 changes nothing. Without the check above zero, an unknown rank of 0
    // would win for good. Only memory changes here; nothing is stored.
    if (myHighRank > 0) playerStat.worldHighRank = std::min(playerStat.worldHighRank, myHighRank);
    if (myTotalRank > 0) playerStat.worldTotalRank = std::min(playerStat.worldTotalRank, myTotalRank);
}

// ---- hearts' counters

int SaveManager::VideoCount() {
    // The live manager's value comes first; prefs answer only while no LifeManager exists.
    if (LifeManager::Peek()) return LifeManager::Instance().videoCount;
    const engine::Prefs* prefs = engine::FindPlayerPrefs();
    return prefs ? prefs->GetInt(kVideoCountKey, 0) : 0;
}

int SaveManager::WaitCount() {
    if (LifeManager::Peek()) return LifeManager::Instance().waitCount;
    const engine::Prefs* prefs = engine::FindPlayerPrefs();
    return prefs ? prefs->GetInt(kWaitCountKey, 0) : 0;
}

void SaveManager::SetLifeCounters(int videoCount, int waitCount) {
    // The hearts keep the counters in memory too and store them with every refill.
    if (LifeManager::Peek()) {
        LifeManager::Instance().videoCount = videoCount;
        LifeManager::Instance().waitCount = waitCount;
    }
    engine::Prefs* prefs = engine::FindPlayerPrefs();
    if (!prefs) return;
    // Stored even without a LifeManager, since VideoCount and WaitCount then read these keys.
    prefs->SetInt(kVideoCountKey, videoCount);
    prefs->SetInt(kWaitCountKey, waitCount);
    prefs->Save();
}

// ---- the account's events

void SaveManager::OnLoginSuccess(const std::string& data) {
    // Parsed before anything is wiped: Load ignores an unreadable record, so calling Reset first
    // would lose the local progress with nothing to replace it.
    if (ServerSaveRecord::Parse(data)) {
        Reset();
        Load(data);
    } else {
        // A new account brings the empty save: it has nothing to replace the device's progress with, so the
        // progress made before it existed (offline runs) stays, and goes to the server.
        AccountManager& account = AccountManager::Instance();
        // No run is being reported, so a default GameStat fills the last-game fields. With no
        // games played and no cached total there is nothing worth sending.
        if (playerStat.playCount > 0 || account.cacheTotalScore > 0) account.UploadSave(UploadText(GameStat{}));
    }
    // The boards of the new account (the leaderboard manager belongs to the game scene).
    if (TarnCore::Leaderboard::LeaderboardManager::Peek()) {
        auto& boards = TarnCore::Leaderboard::LeaderboardManager::Instance();
        boards.GetTotalFromServer();
        boards.GetScoreFromServer();
    }
    // The new account's friends replace the list; nothing in it is news.
    if (TarnCore::Friend::FriendManager::Peek()) TarnCore::Friend::FriendManager::Instance().GetFriend(true, false);
}

void SaveManager::OnLoginFail(const std::string&) {}

// The progress is the player's, not the session's: it stays and goes to the account the device gets next.
void SaveManager::OnSessionExpire(const std::string&) {}

// Clears the stored keys first and then has the managers reload, or they would pick up the old
// values again. The heart counters are not touched here; Load overwrites them.
void SaveManager::Reset() {
    playerStat = GameStat{};
    if (engine::FindPlayerPrefs()) playerStat.Save(kStatPrefix);
    if (engine::Prefs* prefs = engine::FindPlayerPrefs()) {
        prefs->SetString(kEquipFlagKey, "");
        prefs->SetString(kRewardHighscoreKey, "0");
        prefs->SetString(kRewardTotalscoreKey, "0");
        prefs->Save();
    }
    if (engine::FindPlayerPrefs()) {
        FlagManager::Instance().Reset();
        if (EquipManager::Peek()) EquipManager::Instance().LoadData();  // the emptied "Equip.flag": item 0 only
    }
    // Must follow the zeros written above, which this reload reads.
    if (RewardManager::Peek()) RewardManager::Instance().LoadData();
    if (TarnCore::Friend::FriendManager::Peek()) TarnCore::Friend::FriendManager::Instance().Reset();
    ForceSaveHighscore(0, std::string());
}

void SaveManager::ApplyAvatarText(const std::string& text) {
    AccountManager& account = AccountManager::Instance();
    int index = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The whole text must be a number to count as an index: "7" selects avatar 7, while "7a" stops
    // early and is kept as picture data. A number too large for int also goes to the picture
    // branch, and so would an empty text, which both callers filter out.
    if (error == std::errc() && end == text.data() + text.size()) {
        account.avatar = index;
    } else {
        // The index -1 goes with the player's own picture, stored under "me".
        account.avatar = -1;
        AvatarFiles::Save("me", text);
    }
}

void SaveManager::Load(const std::string& data) {
    const auto record = ServerSaveRecord::Parse(data);
    if (!record) return;
    AccountManager& account = AccountManager::Instance();

    // Filled from defaults rather than from playerStat, so fields the record lacks do not keep
    // values of the previous progress.
    GameStat stat;
    stat.playeridx = record->playeridx.value_or(0);
    stat.fishCount = record->fishCount.value_or(0);
    stat.bigFishCount = record->bigFishCount.value_or(0);
    stat.snowCount = record->snowCount.value_or(0);
    stat.allBonusCount = record->allBonusCount.value_or(0);
    stat.dist = record->dist.value_or(0);
    SetLifeCounters(record->videoCount.value_or(0), record->waitCount.value_or(0));
    if (engine::Prefs* prefs = engine::FindPlayerPrefs()) {
        // The texts are stored as sent, and before the reload below that reads them.
        prefs->SetString(kRewardHighscoreKey, record->highscoreText);
        prefs->SetString(kRewardTotalscoreKey, record->totalscoreText);
        prefs->Save();
    }
    if (RewardManager::Peek()) RewardManager::Instance().LoadData();  // now the server's best and total
    stat.score = record->highscore.value_or(0);
    stat.totalscore = record->totalscore.value_or(0);
    account.isSetPwed = record->isSetPassword;
    if (record->hasPlayStats()) {
        stat.playCount = record->playCount.value_or(0);
        // A missing rank becomes kNoRank and not 0, because later updates take the minimum and a 0
        // would never be replaced by a real rank.
        stat.worldHighRank = record->worldHighRank.value_or(GameStat::kNoRank);
        stat.worldTotalRank = record->worldTotalRank.value_or(GameStat::kNoRank);
    }
    if (record->name) {
        account.myName = *record->name;
        account.SaveData();
    }
    // Parse refuses more than 16 fields, so this means exactly 16.
    if (record->fieldCount >= ServerSaveRecord::kMaxFields) {
        StoreAvatarVersion(record->avatarVersion.value_or(0));
        const std::string avatar = record->avatarText.value_or("");
        // An empty picture field becomes "0" and so selects index 0 instead of saving an empty
        // picture.
        ApplyAvatarText(avatar.empty() ? "0" : avatar);
    }

    playerStat = stat;
    // Stored now rather than at the end of the next run: a login must survive the game being closed.
    if (engine::FindPlayerPrefs()) playerStat.Save(kStatPrefix);
    // The account's unlocks and equipment come from the server as a whole.
    if (engine::FindPlayerPrefs()) {
        FlagManager::Instance().DownloadData(true);
        EquipManager::Instance().DownloadData();
    }
    account.AddScore(stat.totalscore, true);  // the server's total, with nothing pending
    // Load can be called without Reset, so it drops the pending best itself.
    ForceSaveHighscore(0, std::string());
}

void SaveManager::OnDataUpdated(const std::string& data) {
    const auto record = ServerSaveRecord::Parse(data);
    if (!record) return;
    // A record of another player (or without a readable index) must not touch an account's progress.
    if (playerStat.playeridx >= 1 && record->playeridx != playerStat.playeridx) return;
    AccountManager& account = AccountManager::Instance();

    // These counters only grow, so the larger side is the more complete one: local 10 and server 7
    // stays 10. An absent field leaves the local value, and merging the same record twice changes
    // nothing more.
    const auto larger = [](int& local, const std::optional<int>& server) {
        if (server) local = std::max(local, *server);
    };
    const auto smaller = [](int& local, const std::optional<int>& server) {
        if (server) local = std::min(local, *server);
    };
    // Changes the value only when the device had no index yet: 0 takes the record's 42, whereas a
    // local 42 facing 43 has already returned above.
    if (record->playeridx) playerStat.playeridx = *record->playeridx;
    larger(playerStat.fishCount, record->fishCount);
    larger(playerStat.bigFishCount, record->bigFishCount);
    larger(playerStat.snowCount, record->snowCount);
    larger(playerStat.allBonusCount, record->allBonusCount);
    if (record->dist) playerStat.dist = std::max(playerStat.dist, *record->dist);
    // The counters are merged in local copies and written back through SetLifeCounters, so the
    // live manager and prefs end up equal.
    int video = VideoCount();
    int wait = WaitCount();
    larger(video, record->videoCount);
    larger(wait, record->waitCount);
    SetLifeCounters(video, wait);

    engine::Prefs* prefs = engine::FindPlayerPrefs();
    // The larger best wins: the server's copy may not have a best the device still has pending.
    if (record->highscore && *record->highscore > playerStat.score) {
        playerStat.score = *record->highscore;
        if (prefs) prefs->SetString(kRewardHighscoreKey, std::to_string(*record->highscore));
    }
    if (record->totalscore) account.MergeTotalScore(*record->totalscore);
    if (TarnCore::Leaderboard::LeaderboardManager::Peek())
        account.MergeTotalScore(TarnCore::Leaderboard::LeaderboardManager::Instance().MyTotalscore());
    // Copied only after both merges, so the statistics and the stored reward total carry the
    // account's final figure.
    playerStat.totalscore = account.totalScore;
    if (prefs) {
        prefs->SetString(kRewardTotalscoreKey, std::to_string(account.totalScore));
        prefs->Save();
    }
    if (RewardManager::Peek()) RewardManager::Instance().LoadData();
    account.isSetPwed = record->isSetPassword;

    if (record->hasPlayStats()) {
        larger(playerStat.playCount, record->playCount);
        smaller(playerStat.worldHighRank, record->worldHighRank);
        smaller(playerStat.worldTotalRank, record->worldTotalRank);
    }
    if (record->name) account.myName = *record->name;
    if (record->fieldCount >= ServerSaveRecord::kMaxFields) {
        // Unlike Load, a merge leaves the current version and avatar alone when the record has
        // none.
        if (record->avatarVersion) StoreAvatarVersion(*record->avatarVersion);
        if (record->avatarText && !record->avatarText->empty()) ApplyAvatarText(*record->avatarText);
    }
    account.SaveData();

    if (engine::FindPlayerPrefs()) playerStat.Save(kStatPrefix);
    // Comes last, so the screen refreshes from values already merged and stored.
    if (StatUI::Peek()) StatUI::Instance().OnRelogin();
}

// ---- the upload record

std::string SaveManager::UploadText(const GameStat& lastGame) const {
    // Writes 15 fields with 14 separators, for example
    // "120;30;2;5;1;845.5;3;4;9000;12;4;0;1;0;210.25": cached total 120, lifetime values up to 12
    // games played, then the last run. Position alone gives a field its meaning, so the order must
    // not change. It is not the order of ServerSaveRecord, which starts with the player index.
    const GameStat& s = playerStat;
    std::string r;
    const auto field = [&r](const std::string& value, bool last = false) {
        r += value;
        if (!last) r.push_back(';');
    };
    // This is the account's cached total, not playerStat.totalscore.
    field(std::to_string(AccountManager::Instance().cacheTotalScore));
    field(std::to_string(s.fishCount));
    field(std::to_string(s.bigFishCount));
    field(std::to_string(s.snowCount));
    field(std::to_string(s.allBonusCount));
    field(FloatText(s.dist));
    field(std::to_string(VideoCount()));
    field(std::to_string(WaitCount()));
    field(std::to_string(s.score));
    field(std::to_string(s.playCount));
    // From here on the values belong to the single run and no longer to the lifetime totals.
    field(std::to_string(lastGame.fishCount));
    field(std::to_string(lastGame.bigFishCount));
    field(std::to_string(lastGame.snowCount));
    field(std::to_string(lastGame.allBonusCount));
    field(FloatText(lastGame.dist), true);
    return r;
}

std::string SaveManager::UploadData(const GameStat& lastGame) const {
    using TarnCore::Account::EncryptTool;
    return EncryptTool::Encode(UploadText(lastGame), EncryptTool::SaveDataKey());
}

// ---- avatar files

bool SaveManager::SaveAvatar(std::string_view key, std::string_view data) { return AvatarFiles::Save(key, data); }

std::string SaveManager::LoadAvatar(std::string_view key) const { return AvatarFiles::Load(key); }

// The result can be empty, so callers must check it before using the image.
std::optional<engine::DecodedImage> SaveManager::LoadAvatarTex(std::string_view key) const {
    return AvatarFiles::LoadImage(key);
}
