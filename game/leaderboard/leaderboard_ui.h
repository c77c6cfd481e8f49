// The two small world boards of the result screen and the step sequence that follows a run: rank-move
// effects, new-record popups, the after effects, the reward, friend and reminder notices, and finally the
// network error panel. Each ShowNext performs the first pending step; effects, popups and notices call it
// again when they are done. One per game scene.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/leaderboard/leaderboard_boards.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace TarnCore::Leaderboard {

class LeaderboardEffectHandler;
class LeaderboardNewRecordUI;

class LeaderboardUI : public TarnSingletonBehaviour<LeaderboardUI>, public LeaderboardBoards {
public:
    static constexpr const char* kNoNetworkText = "Your record will update to server if you connect the network.";
    static constexpr const char* kFailText = "Fail to connect the server.";

    // ---- scene references (the boards' labels and arrows come with LeaderboardBoards)
    std::vector<LeaderboardNewRecordUI*> worldHighBreakUI;   // new world place 1, 2, 3 (index = place - 1)
    std::vector<LeaderboardNewRecordUI*> worldTotalBreakUI;
    LeaderboardNewRecordUI* localBreakUI = nullptr;          // a new personal best outside the top three
    engine::Animator* worldEffectHighAnime = nullptr;
    engine::Animator* worldEffectTotalAnime = nullptr;
    std::vector<engine::Text*> worldEffectHighNameLabel;
    std::vector<engine::Text*> worldEffectHighScoreLabel;
    std::vector<engine::Text*> worldEffectTotalNameLabel;
    std::vector<engine::Text*> worldEffectTotalScoreLabel;
    LeaderboardEffectHandler* effectHandler = nullptr;
    engine::GameObject* nextButton = nullptr;
    engine::Text* errorLabel = nullptr;
    engine::GameObject* errorParentUI = nullptr;  // optional
    engine::GameObject* errorUI = nullptr;
    engine::GameObject* errorButton = nullptr;

    // ---- run state (reset with the scene)
    int highRank = 0, highEffFrom = 0, highEffTo = 0, highAfter = 0;
    std::uint64_t highScore = 0;
    int totalRank = 0, totalEffFrom = 0, totalEffTo = 0, totalAfter = 0;
    std::uint64_t totalScore = 0;
    std::uint64_t totalEffectOldScore = 0;
    std::vector<engine::Text*> highEffectLabels;   // score texts that count up in the effect
    std::vector<engine::Text*> totalEffectLabels;
    bool highRankModified = false;  // the board's labels belong to the effect for the rest of the scene
    bool totalRankModified = false;
    LeaderboardNewRecordUI* lastRecordUI = nullptr;
    std::string lastConnectError;
    bool isChecked = false;  // the sequence reached its end once

    // ---- hooks: a handler sets its flag when it opened something the sequence must wait for
    engine::Event<> OnCheckHighscoreReward;
    engine::Event<> OnCheckTotalscoreReward;
    engine::Event<> OnCheckFriend;
    engine::Event<> OnCheckRewardRemind;
    engine::Event<> OnDisplayUpdated;
    bool highReward = false;
    bool totalReward = false;
    bool friendEffect = false;
    bool rewardRemind = false;

    void UpdateDisplay();
    void UpdateHighDisplay();
    void UpdateTotalDisplay();
    void ShowNoNetwork();
    // desc + "\n[" + code + "]", or the failure text with the code when there is no description.
    void ShowNetworkError(const std::string& code, const std::optional<std::string>& desc);
    void PrepareHighRank(int rank, std::uint64_t score, int from, std::uint64_t fromScore);
    void PrepareTotalRank(int rank, std::uint64_t score, int from, std::uint64_t fromScore);
    void ShowNext();
    void HideHighRank();
    void HideTotalRank();
    void HideErrorUI();
    void ShowHighEffect(std::uint64_t score);
    void ShowTotalEffect(std::uint64_t score);
    std::optional<std::string> GetFakeHighscore() const;
    std::optional<std::string> GetFakeTotalscore() const;
    void KeepTotalscoreForEffect();

private:
    void ShowHighRank();
    void ShowTotalRank();
    void CheckShowNetworkError();
    // Steps 11 and 12 of the sequence; true when something opened that the sequence waits for.
    bool RaiseHook(engine::Event<>& hook, bool& flag);
    void PrepareRank(bool high, int rank, std::uint64_t score, int from, std::uint64_t fromScore);
};

}  // namespace TarnCore::Leaderboard
