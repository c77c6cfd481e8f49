// The score rewards: characters and stage themes unlock when the best score or the total score passes the
// thresholds of the tables "RewardHigh" and "RewardTotal". On the result screen it plays one step of the
// leaderboard screen's sequence per call: a progress bar per table, an unlock pop-up per reached item,
// then the progress towards the next threshold. Unlocks are unlock flags (FlagManager). One per game
// scene, so the per-run marks start afresh with every run.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/progression/item_release_info.h"
#include "game/progression/reward_condition.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class NewItemEffect;
class ResultEffectHandler;

class RewardManager : public TarnSingletonBehaviour<RewardManager> {
public:
    static constexpr const char* kHighTable = "RewardHigh";
    static constexpr const char* kTotalTable = "RewardTotal";
    static constexpr const char* kHighscoreKey = "Reward.highscore";
    static constexpr const char* kTotalscoreKey = "Reward.totalscore";
    static constexpr float kBarDelay = 0.5f;     // before a bar starts to fill
    static constexpr float kBarTime = 2.0f;      // a bar's fill
    static constexpr float kPopupDelay = 1.0f;   // from a full bar to the unlock pop-up
    static constexpr int kEarned = 1;    // flag value: earned, waiting for the item's release
    static constexpr int kUnlocked = 2;  // flag value: unlocked and usable

    std::vector<RewardCondition> highCond;   // best-score thresholds
    std::vector<RewardCondition> totalCond;  // total-score thresholds
    std::uint64_t highscore = 0;   // the best score whose progress was last shown (stored)
    std::uint64_t totalscore = 0;  // the total score whose progress was last shown (stored)
    bool checkedHighscore = false;  // this run's sequence reached the final progress step of that table
    bool checkedTotalscore = false;
    bool repeatTotalReach = false;  // a total-score reward was unlocked in this run's sequence
    bool isFlagUploaded = false;    // this run has asked for the flags' upload
    NewItemEffect* rewardEffect = nullptr;  // the pop-up of the last unlock

    // ---- scene references
    NewItemEffect* stageReleaseEffect = nullptr;
    NewItemEffect* stageExistEffect = nullptr;
    NewItemEffect* characterReleaseEffect = nullptr;
    NewItemEffect* characterExistEffect = nullptr;
    NewItemEffect* stageNotReleaseEffect = nullptr;
    NewItemEffect* characterNotReleaseEffect = nullptr;
    engine::Image* highBar = nullptr;
    engine::Image* totalBar = nullptr;
    engine::GameObject* highRoot = nullptr;     // the progress area of a table
    engine::GameObject* noHighRoot = nullptr;   // shown instead once everything of the table is unlocked
    engine::GameObject* totalRoot = nullptr;
    engine::GameObject* noTotalRoot = nullptr;
    engine::GameObject* highCompleteEffect = nullptr;
    engine::GameObject* totalCompleteEffect = nullptr;
    engine::GameObject* iconRoot = nullptr;
    ResultEffectHandler* effectHandler = nullptr;
    // The goal of each bar: the next item's icon (optional).
    engine::Image* highGoalIcon = nullptr;
    engine::Image* totalGoalIcon = nullptr;

    void LoadData();
    void SaveData();
    void ShowResult();
    bool CheckHighscore(std::uint64_t score);
    bool CheckTotalscore(std::uint64_t score);
    void UnlockReward(int flag, std::uint64_t targetScore);
    void RewardButtonPressed();
    bool IsHighscoreUnlockedAll() const { return HighscoreUnlockCheckIndex() == -1; }
    bool IsTotalscoreUnlockedAll() const { return TotalscoreUnlockCheckIndex() == -1; }
    bool IsAllUnlocked() const { return IsHighscoreUnlockedAll() && IsTotalscoreUnlockedAll(); }
    int HighscoreUnlockCheckIndex() const { return UnlockCheckIndex(highCond); }
    int TotalscoreUnlockCheckIndex() const { return UnlockCheckIndex(totalCond); }
    void DelayCall(float time, std::function<void()> callback);

    // The leaderboard screen's reward steps.
    void OnCheckHighscore();
    void OnCheckTotalscore();

    // The release record of an item; an item without one counts as not released yet (so earning it never
    // makes usable what the release table does not know), of the kind its flag number says.
    static ItemReleaseInfo ReleaseInfo(int flag);
    // The conditions of a table line by line ("score,flag"; the header line is skipped), in file order. A
    // line that does not read as an unsigned score, a comma and a flag number is left out with a warning;
    // a table that cannot be found gives no conditions.
    static std::vector<RewardCondition> LoadTable(std::string_view table);
    // A bar's fill for `score` of `goal`, within 0..1 (a goal of 0 is reached).
    static float Fill(std::uint64_t score, std::uint64_t goal);

protected:
    void Init() override;
    void Start() override;
    void OnDestroy() override;

private:
    static int UnlockCheckIndex(const std::vector<RewardCondition>& conditions);
    // One step of a table's walk (the shared part of CheckHighscore and CheckTotalscore).
    struct Table;
    bool Check(Table& table, std::uint64_t score);
    void ShowGoal(engine::Image* icon, const std::vector<RewardCondition>& conditions);

    engine::EventToken highToken_ = 0;
    engine::EventToken totalToken_ = 0;
};
