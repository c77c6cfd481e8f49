// A frame-exact copy of the runner's moves for planning: the same state machine, the same tween timing
// (a move started in the update advances in that frame's tween pass; one started from a completion
// callback advances from the next frame), and the hero's shapes against boxes of the stage ahead.
// It is a plain value: the bot copies it to try inputs out and throws the copies away.
#pragma once

#include <cstdint>
#include <span>

#include "engine/core/math.h"
#include "engine/tween/ease.h"
#include "game/run/runner_state.h"

// Touch 0 as the runner sees it in one frame.
struct ModelTouch {
    bool down = false;   // a touch exists (its last frame, Ended, counts)
    bool began = false;  // it began in this frame
    engine::Vector2 position;
};

// A box of the stage the hero can meet, in world units.
struct ModelHazard {
    enum class Kind : std::uint8_t { Deadly, Hole, Slowing, Roll };
    Kind kind = Kind::Deadly;
    engine::Rect box;
};

class RunnerModel {
public:
    // A box as the hero's box colliders hold it: centre and size relative to the body.
    struct Box {
        engine::Vector2 center;
        engine::Vector2 size;
        // World bounds with the body at (x, y), computed as the physics computes them.
        engine::Rect At(float x, float y) const;
    };
    struct Shapes {
        Box run{{0, 0.45f}, {0.5f, 0.8f}};   // standing shape: x -0.25..0.25, y 0.05..0.85
        Box dash{{0, 0.2f}, {0.8f, 0.3f}};   // sliding shape: x -0.4..0.4, y 0.05..0.35
        float bodyOffsetX = -2;              // the body's x relative to the runner's origin
    };
    struct Screen {
        float width = 1280;
        float height = 720;
    };
    // What one frame met.
    struct Contacts {
        bool deadly = false;  // an obstacle or a hole: the run would end
        int slowing = 0;      // slowing obstacles met
    };

    Shapes shapes;
    Screen screen;

    RunnerState state = RunnerState::Run;
    float pos = 0;
    float height = 0;  // the body's local y
    float highDelay = 0;
    bool canDelayJump = false;
    bool runShape = true;
    bool dashShape = false;

    // One frame: the update (forward motion and touch 0), the contacts with `hazards`, then the tween pass.
    // `speed` is the shared speed of this frame; touches are read only when `acceptTouches`.
    Contacts Step(float deltaTime, float speed, const ModelTouch& touch, bool acceptTouches,
                  std::span<const ModelHazard> hazards);

    // The body's x and the world boxes of the live shapes now.
    float bodyX() const { return pos + shapes.bodyOffsetX; }
    bool IsFinal() const { return state == RunnerState::Die || state == RunnerState::Fall; }
    bool moving() const { return tween_.active; }  // a move of the body is under way
    // On the ground with no move and no pending replay: the model is fully described by the runner's fields.
    bool atRest() const { return !tween_.active && (state == RunnerState::Run || state == RunnerState::Dash); }
    // Running on the ground, standing, with no move under way: only boxes in the way change anything.
    bool runningFreely() const {
        return state == RunnerState::Run && !tween_.active && runShape && !dashShape && height == 0;
    }
    // What running on like that meets before `until`: the distance to the first obstacle or hole (when one
    // is met) and the slowing obstacles on the way.
    struct FreeRun {
        bool deadly = false;
        float distance = 0;
        int slowing = 0;
    };
    FreeRun FreeRunAhead(std::span<const ModelHazard> hazards, float until) const;
    // Brings a resting model in line with the runner (after unmodelled changes such as a level-up).
    void SyncAtRest(RunnerState runState, float runnerPos, float bodyHeight, bool runOn, bool dashOn);
    // A new list of boxes follows: forget where the last one was being read.
    void SetHazards();

private:
    enum class Next : std::uint8_t { None, JumpRise, JumpFall, HighRise, HighFall, RollRise, RollFall, Drop };
    struct Move {
        bool active = false;
        bool begun = false;
        bool fromPass = false;  // started by a completion callback: first step next frame
        double elapsed = 0;
        double from = 0;
        float to = 0;
        float duration = 0;
        float delay = 0;
        engine::Ease ease = engine::Ease::Linear;
        Next next = Next::None;
    };

    // Step's own parts, taken into it whole (the bot steps the model some hundred times a frame).
    [[gnu::always_inline]] inline void AdvanceMove(float deltaTime);
    [[gnu::always_inline]] inline Contacts Meet(std::span<const ModelHazard> hazards);

    void ReadTouch(const ModelTouch& touch);
    void Start(Next next, float to, float duration, float delay, engine::Ease ease);
    void Completed(Next next);
    void UpdateState(RunnerState value);
    void TryJump();
    void HighJump();
    void TrySlide();
    void EndSlide();
    void Roll();
    void SwitchDashOff();
    void Landing();
    bool TouchOnLeft();
    float HalfWidth();  // W/2 as the runner takes it, kept while the screen keeps its width

    Move tween_;
    float speed_ = 5;           // the speed this frame, for moves that start now
    bool inPass_ = false;       // the tween pass is running
    const ModelTouch* touch_ = nullptr;  // this frame's touch, for the replay at landing; set only in Step
    std::uint64_t touchingRun_ = 0;   // boxes (by index, first 64) the standing shape overlapped last frame
    std::uint64_t touchingDash_ = 0;  // ... and the sliding shape
    std::size_t hazardFrom_ = 0;      // the first box not yet left behind
    float halfOf_ = -1;               // the screen width `half_` was taken from
    float half_ = 0;
};
