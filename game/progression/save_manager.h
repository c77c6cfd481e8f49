// The player's progress on this device and its reconciliation with the server's copy: the lifetime
// statistics (`playerStat`), the best score the server has not confirmed yet, the save text that goes with
// every result upload, and the avatar picture files. It follows the account's events: a login replaces the
// local progress with the server's copy, a refresh merges the server's copy field by field, and an account
// lost with its session leaves the progress to the next account. Lives for the whole application.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/image/jpeg_image.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/run/game_stat.h"

class SaveManager : public TarnSingletonBehaviour<SaveManager> {
public:
    static constexpr std::string_view kSavedHighscoreKey = "SaveManager.savedHighscore";
    static constexpr std::string_view kSavedHighscoreDataKey = "SaveManager.savedHighscoreData";
    static constexpr std::string_view kSavedHighscoreLogKey = "SaveManager.savedHighscoreLog";
    static constexpr std::string_view kAvatarVersionKey = "SaveManager.avatarVersion";
    static constexpr std::string_view kStatPrefix = "Stat";
    // Keys of other managers this one writes (equipment, score rewards) or reads (hearts).
    static constexpr std::string_view kEquipFlagKey = "Equip.flag";
    static constexpr std::string_view kRewardHighscoreKey = "Reward.highscore";
    static constexpr std::string_view kRewardTotalscoreKey = "Reward.totalscore";
    static constexpr std::string_view kVideoCountKey = "VideoCount";
    static constexpr std::string_view kWaitCountKey = "WaitCount";

    GameStat playerStat;                // lifetime totals and bests
    std::uint64_t savedHighscore = 0;   // the best score recorded on this device
    std::string savedHighscoreData;     // its signed run text; empty once the server confirmed it
    std::string savedHighscoreLog;      // the recording of its run (RunRecording), sent and cleared with the text

    // ---- best score
    // Records a run's score (with its signed run text and its recording) when it beats savedHighscore.
    void SaveHighscore(std::uint64_t score, std::string data, std::string log = {});
    void ForceSaveHighscore(std::uint64_t score, std::string data, std::string log = {});
    // The server confirmed the stored best: its text and recording are cleared, the score stays.
    void HighscoreSent();
    // The server will never count the pending best (its replay did not end as sent, or its recording is
    // of content or a size it cannot replay): the upload is given up, the best stays on this device.
    void DropPendingHighscore() { HighscoreSent(); }
    bool IsNeedSendHighscore() const { return !savedHighscoreData.empty(); }
    // The pending best's run text made for no account yet (or for an account the device lost with its
    // session) is signed for `accountID`.
    void ClaimHighscore(int accountID);

    // Folds the leaderboard's current ranks into playerStat (a rank of 0 or less is not known).
    void UpdateWorldRank();
    void UpdateWorldRank(int myHighRank, int myTotalRank);

    // ---- the server's copy
    // Replaces the local progress by a server save record (after a login); fewer than 11 fields: nothing.
    void Load(const std::string& data);
    // The save upload record for the run `lastGame`: plain, and ciphered as the result upload carries it.
    std::string UploadText(const GameStat& lastGame) const;
    std::string UploadData(const GameStat& lastGame) const;

    // ---- avatar files (<data>/Temp/<key>.jpg; "me" is the player's own picture)
    bool SaveAvatar(std::string_view key, std::string_view data);
    std::string LoadAvatar(std::string_view key) const;
    std::optional<engine::DecodedImage> LoadAvatarTex(std::string_view key) const;

    // ---- the account's events
    void OnLoginSuccess(const std::string& data);
    void OnLoginFail(const std::string& error);
    void OnSessionExpire(const std::string& error);
    void OnDataUpdated(const std::string& data);

    // The hearts got by video and by waiting (kept by the hearts under "VideoCount" and "WaitCount").
    static int VideoCount();
    static int WaitCount();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Wipes the local progress (before a login loads the server's copy).
    void Reset();
    static void SetLifeCounters(int videoCount, int waitCount);
    // The account's avatar from a record's picture field: an index, else the player's own picture.
    static void ApplyAvatarText(const std::string& text);

    bool subscribed_ = false;
    engine::EventToken loginSuccess_ = 0;
    engine::EventToken loginFail_ = 0;
    engine::EventToken sessionExpire_ = 0;
    engine::EventToken dataUpdated_ = 0;
};
