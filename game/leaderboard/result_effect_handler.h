// The result screen's rank effects. The fly effect counts the player's board score up from the old to the
// new value while stars jump into the board and a counter effect plays, then rolls the player's rank label
// to the new place; the after effect plays the rank-change animation. Each ends by calling
// LeaderboardUI::ShowNext. Also the reward stars that the score rewards let fly into a board.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/random/random.h"
#include "engine/routine/routine.h"
#include "game/leaderboard/leaderboard_effect_handler.h"

namespace engine {
class AudioSource;
class GameObject;
class RectTransform;
}  // namespace engine

class ResultEffectHandler : public TarnCore::Leaderboard::LeaderboardEffectHandler {
public:
    static constexpr float kStarStep = 0.25f;      // seconds between two stars
    static constexpr float kStarFlight = 1.0f;     // seconds a star flies
    static constexpr float kFlyStarPower = -1;     // the fly stars' arc (a dip, in canvas units)
    static constexpr float kRewardStarPower = -100;
    static constexpr float kCountDelay = 1.0f;     // the count-up starts this long after the stars
    static constexpr float kAfterWait = 2.0f;      // the rank animation, before the sequence goes on
    static constexpr int kRewardStars = 6;
    static constexpr int kStarPositions = 4;

    // ---- scene references (one set per board: high = best score, total = total score)
    std::vector<engine::GameObject*> highFlyStar, totalFlyStar;  // at least 14 each, used one after another
    engine::RectTransform* highFlyEndArea = nullptr;             // where the stars land
    engine::RectTransform* totalFlyEndArea = nullptr;
    engine::GameObject* highCountEffect = nullptr;               // shown while the score counts
    engine::GameObject* totalCountEffect = nullptr;
    engine::Animator* highCountAnime = nullptr;                  // "action" 1 plays, 0 rests
    engine::Animator* totalCountAnime = nullptr;
    engine::Text* highRankLabel = nullptr;                       // the player's rank ("57th")
    engine::Text* totalRankLabel = nullptr;
    std::vector<engine::GameObject*> highRewardStar, totalRewardStar;  // 6 each
    engine::RectTransform* highRewardEnd = nullptr;
    engine::RectTransform* totalRewardEnd = nullptr;
    engine::GameObject* highRewardCountEffect = nullptr;
    engine::GameObject* totalRewardCountEffect = nullptr;
    engine::AudioSource* particleSE = nullptr;  // the stars (looping)
    engine::AudioSource* countSE = nullptr;     // the count-up (looping)

    // ---- state
    int highStarIndex = 0;  // the next star of each board; never reset within a scene
    int totalStarIndex = 0;
    std::array<engine::Vector3, kStarPositions> starPos{};  // where reward stars start

    void HandleHighFly(const std::vector<engine::Text*>& scoreLabel, int old_rank, int rank, std::uint64_t old_score,
                       std::uint64_t score) override;
    void HandleTotalFly(const std::vector<engine::Text*>& scoreLabel, int old_rank, int rank, std::uint64_t old_score,
                        std::uint64_t score) override;
    void HandleHighAfter(engine::Animator* anime, int old_rank, int rank, std::uint64_t score) override;
    void HandleTotalAfter(engine::Animator* anime, int old_rank, int rank, std::uint64_t score) override;

    void RewardStarFly(bool isHigh);
    // Rolls the label's ordinal rank from `from` to `to` over `duration` seconds (the delay is not used).
    void RankTo(engine::Text* label, int from, int to, float duration, float delay);

    // 1 s for no change, growing with the difference up to 3 s (reached at 5,000,000).
    static float FlyDuration(std::uint64_t oldScore, std::uint64_t score);
    // Stars launched by a fly effect of this duration: one every 0.25 s while 0.25 × k < duration + 0.5.
    static int FlyStarCount(float duration);

protected:
    void Start() override;

private:
    engine::Routine FlyRoutine(bool isHigh, std::vector<engine::Text*> labels, std::uint64_t oldScore,
                               std::uint64_t score);
    engine::Routine AfterRoutine(engine::Animator* anime, int value);
    engine::Routine RewardRoutine(bool isHigh);
    engine::Routine RankToRoutine(engine::Text* label, int from, int to, float duration);
    // Flies a UI star from where it stands to a point on the screen in one arc, then stops its emission.
    void JumpTo(engine::GameObject& star, engine::Vector2 screenTarget, float power, float duration);
    void PlaySound(engine::AudioSource* source);

    // Where the stars land is the screen's own affair: it never draws from the run's random source.
    engine::Random starPlaces_;
};
