// The hero's controller: moves Tobble along the stage by the shared speed, turns touches into jumps, high
// jumps and slides, and drives the small state machine (run, jump, high jump, dash, roll, die, fall).
// Vertical motion is made of tweens of the body (`runnerRoot`); contacts go to the detectors.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "game/common/tarn_singleton_behaviour.h"
#include "game/run/runner_state.h"
#include "game/run/runner_timings.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Image;
class Transform;
}  // namespace engine

class RunnerManager : public TarnSingletonBehaviour<RunnerManager> {
public:
    static constexpr int kStartingCharacter = 1000;
    static constexpr const char* kCharacterKey = "RunnerManager.character";
    static constexpr float kTopQuarter = 0.75f;   // touches above this share of the height never move the hero
    static constexpr float kPauseCorner = 0.85f;  // ...and right of this share of the width pause the run
    static constexpr float kHeldIgnored = 0.8f;   // a held finger above this share of the height is ignored
    static constexpr float kFallEffectDepth = -1.5f;  // the fall effect shows once the body is this deep
    static constexpr float kStageDepth = 1.0f;  // contacts further than this from the stage's plane (z) are ignored
    static constexpr engine::Color onColor{1, 1, 1, 1};
    static constexpr engine::Color offColor{1, 1, 1, 0.5f};

    // When false (a developer setting), obstacles and holes do not end the run. Shared by the application.
    static inline bool canDie = true;
    // How often canDie was switched since launch: a run during which it changed was played with it off.
    static inline int canDieSwitches = 0;

    RunnerState runState = RunnerState::Run;
    float pos = 0;       // distance run along the stage; the object's local position is (pos, 0, 0)
    float startpos = 0;  // pos at StartGame
    engine::Transform* runnerRoot = nullptr;  // the body; only its height is tweened
    engine::Animator* runnerAnime = nullptr;  // the character model's animator
    engine::GameObject* runCollider = nullptr;
    engine::GameObject* dashCollider = nullptr;
    engine::Image* jumpImage = nullptr;
    engine::Image* slideImage = nullptr;
    bool isJumpOn = false;
    bool isSlideOn = false;
    float highDelay = 0;        // seconds in which a second tap gives a high jump at once
    bool canDelayJump = false;  // a jump tap came while unable to jump: replayed at landing
    engine::GameObject* runEffect = nullptr;
    engine::GameObject* jumpEffect = nullptr;
    engine::GameObject* highJumpEffect = nullptr;
    engine::GameObject* slideEffect = nullptr;
    engine::GameObject* landEffect = nullptr;
    engine::GameObject* dieEffect = nullptr;
    engine::GameObject* fallEffect = nullptr;
    engine::GameObject* deadUI = nullptr;
    engine::GameObject* characterButton = nullptr;
    engine::Image* characterButtonImage = nullptr;

    // Timings from the current shared speed.
    RunnerTimings timings() const;
    float jumpTime() const { return timings().jumpTime(); }
    float airTime() const { return timings().airTime(); }
    float fallTime() const { return timings().fallTime(); }
    float highJumpTime() const { return timings().highJumpTime(); }
    float highTime() const { return timings().highTime(); }
    float highFallTime() const { return timings().highFallTime(); }
    float rollTime() const { return timings().rollTime(); }
    float rollAirTime() const { return timings().rollAirTime(); }
    float speedFactor() const { return timings().speedFactor(); }

    void StartGame() { startpos = pos; }
    float GetPosForStat() const { return pos - startpos; }
    void Die();
    void Holed();
    void Roll();
    void ToggleCanDie();
    void CheckNextCharacter();
    // The next released and owned character after the current one; the current one when there is none.
    int NextCharacter() const;
    void GoNextCharacter();
    int character() const { return character_; }
    bool isFinalState() const { return IsFinal(); }

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Every change of state but the entry into Die and Fall: ignored once the hero is dead or fallen.
    void UpdateState(RunnerState value);
    bool IsFinal() const { return runState == RunnerState::Die || runState == RunnerState::Fall; }
    void ReadTouches();
    void TryJump();
    void TrySlide();
    void EndSlide();
    void HighJump();
    void JumpFall();
    void HighJumpFall();
    void RollFall();
    void Landing();
    void RollLanding();
    void FastJumpCheck();
    void SetAction(int value);
    void LightIndicators(bool jump, bool slide);
    void Stopped();
    bool TouchZeroOnLeft() const;
    engine::Routine WatchFall();

    int character_ = kStartingCharacter;
};
