// The heart of a run: its state (title, playing, paused, stopped), the shared running speed and the level
// timer that raises it, the score, snow and bonus time, the pickup effect ring, the choice of the next
// pattern set, the frame-rate label and the end-of-run sequence. One per game scene.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ring_pool.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween_handle.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/friends/friend_info.h"
#include "game/run/game_stat.h"
#include "game/run/run_recorder.h"
#include "game/stage/level_pattern.h"
#include "game/stage/stage_run.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class BonusTimeReceiver;
class Detect;
class Detect_BigFish;
class Detect_Fish;
class Detect_Snow;
class EatenEffect;
class RunnerManager;

class GameFlowManager : public TarnSingletonBehaviour<GameFlowManager>, public StageRun {
public:
    static constexpr int kEffectRingSize = 40;
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kSnowPerBonus = 30;
    static constexpr float kBonusLength = 5.4f;
    static constexpr float kSpeedStepRate = 0.25f;  // of startSpeed
    static constexpr float kTouchLock = 0.1f;       // scaled seconds
    static constexpr float kSpeedUpDisplay = 2.0f;  // scaled seconds
    static constexpr float kResumeDelay = 0.5f;     // real seconds
    static constexpr int kFpsSampleFrames = 20;
    static constexpr float kResultFirstWait = 2.5f;
    static constexpr float kResultPoll = 0.1f;
    static constexpr std::uint64_t kFishScore = 60;
    static constexpr std::uint64_t kBigFishScore = 1200;
    static constexpr std::uint64_t kSnowScore = 100;
    static constexpr float kBonusItemScore = 300;  // times the bonus multiplier
    static constexpr std::size_t kBonusReceiverCapacity = 1024;  // the stage and every pooled pickup

    // ---- shared values: one copy for the application, kept across scene reloads
    static inline float speed = 0;           // stage units per second, read by the runner and the stage
    static inline bool isFirstInit = true;   // until the first StartGame after launch
    static inline bool isShowFPS = true;

    // ---- the instance
    float startSpeed = 5;
    float hardcodeSpeed = 0;  // added to every level speed; SpeedUp / SpeedDown change it
    // True when the run uses a developer setting (no dying, changed speed): its score reaches neither the
    // stored best nor the total, so nothing of it is uploaded to the boards.
    bool RunUsesDeveloperSettings() const;
    bool isPlaying = false;   // a run is in progress
    bool isActive = true;     // the per-frame work runs; cleared by Stop
    int bonusCount = 0;       // snow toward the next bonus time (0..29)
    float bonusRate = 0;      // the bonus multiplier, +1 at every bonus time of the run
    float bonusDuration = 0;  // seconds of bonus time left
    int fpsCount = 0;
    float fpsSec = 0;
    std::vector<LevelPattern> levels;  // entry 0 is the title level
    int levelIndex = 0;
    float currentLevelTime = 0;
    GameStat stat;
    bool isDelayTouch = false;  // the runner ignores touches while set
    engine::RingPool<EatenEffect, kEffectRingSize> effectPool;
    std::uint64_t old_score = 0;  // the leaderboard's best before this run's result
    std::optional<TarnCore::Friend::FriendInfo> milestone;  // the next friend whose best the run can pass

    // ---- scene references
    RunnerManager* runner = nullptr;  // the hero, handed to the detectors on the stage
    engine::Text* scoreLabel = nullptr;
    engine::Text* fpsLabel = nullptr;
    engine::GameObject* speedUpEffect = nullptr;
    engine::Animator* snowUI = nullptr;
    engine::Text* snowLabel = nullptr;
    engine::Animator* bonusUI = nullptr;
    engine::Text* bonusRateLabel = nullptr;
    engine::Image* pauseImage = nullptr;
    std::vector<engine::GameObject*> bigFishEffect;
    engine::GameObject* uploadUI = nullptr;
    engine::Image* uploadBar = nullptr;
    engine::GameObject* pauseUI = nullptr;
    engine::Animator* pauseAnime = nullptr;

    // The game scene's builder: the scene was built in this world frame on this run seed (none: a world
    // without run seeds).
    void SceneBuilt(std::optional<std::uint64_t> runSeed, std::int64_t frame) { recorder_.SceneBuilt(runSeed, frame); }
    // The recording of this scene's run: as it ended, or as it stands while it runs. Only once it began.
    bool hasRunRecording() const { return recorder_.began(); }
    RunRecording runRecording() const;
    const RunRecorder& recorder() const { return recorder_; }

    std::uint64_t score() const { return score_; }
    bool isBonus() const { return bonusDuration > 0; }
    const LevelPattern* currentLevel() const { return currentLevel_; }
    bool isResultShown() const { return result_.shown; }
    // Once the result is in: whether the server took the run (false offline or on a refusal).
    bool isResultUploaded() const { return result_.uploaded; }

    void StartGame();
    void Stop();
    void PrepareResult();
    void PauseGame();
    void ResumeGame();
    void ForceResume();
    void AddScore(int value);
    void AddBonus();
    void LevelUp();
    EatenEffect* GetEffectFromPool(int index);
    void ToggleFPSDisplay();
    void SpeedUp();
    void SpeedDown();

    // ---- what the stage asks of the run
    float RunSpeed() const override { return speed; }
    int GetPatternSetIndex() override;
    const engine::Transform* HeroBody() const override;
    // Hands every detector on the piece this run and its hero.
    void AttachPiece(engine::GameObject& piece) override;

    // ---- eat handlers, called by the pickups
    void EatFish(Detect_Fish& fish);
    void EatBigFish(Detect_BigFish& fish);
    void EatSnow(Detect_Snow& snow);
    void EatBonus(Detect& food);

    // The result upload finished (true: the server's friend data, new best and total texts and new total;
    // false: nothing was confirmed). The end-of-run sequence waits for this.
    void ResultCompleted(bool success, std::string friendData, std::string highscoreData,
                         std::string totalscoreData, std::uint64_t updatedTotal);

    void OnApplicationFocus(bool focused) override;

protected:
    void Start() override;
    void Update() override;

private:
    int canDieSwitchesAtStart_ = 0;
    bool speedChangedThisRun_ = false;
    struct ResultRecord {
        std::string friendData;
        std::string highscoreData;
        std::string totalscoreData;
        std::uint64_t updatedTotal = 0;
        bool completed = false;
        bool uploaded = false;
        bool shown = false;
    };

    void ResetRunCounters();
    static GameStat NewRunStat(int startTime, std::string udid);  // no counts, no ranks, one play
    void EndBonusPanels();
    void LockTouchBriefly();
    void ShowScore();
    void PlaceEffect(int index, const engine::GameObject& at);
    EatenEffect* CreateEatEffect();  // from the current theme's pickup effect template
    void SwitchStageLight();
    engine::Routine ResultSequence();
    void PassMilestone();
    engine::Routine NextMilestone();

    std::string RunEndWord() const;  // "obstacle", "hole", or "time" for a run stopped otherwise

    std::uint64_t score_ = 0;
    RunRecorder recorder_;
    LevelPattern* currentLevel_ = nullptr;
    ResultRecord result_;
    engine::TweenHandle pendingResume_;  // the resume counting down, if any
    std::vector<BonusTimeReceiver*> bonusReceivers_;  // kept, so bonus time allocates nothing
    std::array<char, 32> labelBuffer_{};
    std::int64_t fpsSampleFrames_ = 0;  // displayed frames and display seconds when the sample began
    double fpsSampleSeconds_ = 0;
    bool effectTemplateMissing_ = false;
};
